#include "engine/normalize_expression.h"

namespace cb {

// Pass-through until the normalisation table is built: the text stays as it is.
void NormalizeExpression(std::string& text) { (void)text; }

}  // namespace cb
