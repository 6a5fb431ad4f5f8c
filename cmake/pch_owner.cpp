// Compiles nothing: the library it belongs to only makes a precompiled header
// that other targets of the same compile options reuse.
