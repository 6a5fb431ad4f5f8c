// libFuzzer target: the input's bytes choose a line with signs in every place
// one may stand (tests/engine/signed_lines.h) and how it is dressed in Chinese
// and full-width forms; the engine's result for both forms must be the one
// the reference evaluator (tests/engine/expression_reference.h) gives. Lines
// outside the reference's domain are passed over.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/core/code_page.h"
#include "engine/eval_expression.h"
#include "tests/engine/expression_reference.h"
#include "tests/engine/signed_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<cb::reference::Formula> formulas =
      cb::reference::ReadFormulas(cb::test::SignedLineFormulas());
  cb::test::ByteChoices choices(data, size);
  const std::string line = cb::test::MakeSignedLine(choices);
  const cb::reference::Answer expected = cb::reference::Evaluator(formulas).Evaluate(line);
  if (!expected.supported) return 0;
  const std::string dressed = cb::test::DressLine(line, choices);
  for (const std::string& typed : {line, dressed}) {
    const std::string got = cb::EvalExpression(typed, cb::test::SignedLineFormulas()).text;
    if (got != expected.text) {
      std::fprintf(stderr, "line      %s\nengine    %s\nreference %s\n", cb::AnsiToUtf8(typed).c_str(),
                   cb::AnsiToUtf8(got).c_str(), cb::AnsiToUtf8(expected.text).c_str());
      std::abort();
    }
  }
  return 0;
}
