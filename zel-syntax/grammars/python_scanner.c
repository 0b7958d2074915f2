// The package's scanner checks the buffer's end before each 2-byte indent, not after, so with an
// odd number of open string delimiters and about 510 indent levels it writes one byte beyond the
// runtime's buffer into the parser's fields. The state kept with a token holds the outermost
// indents that fit.
#define tree_sitter_python_external_scanner_serialize zel_python_serialize_unchecked
#include "scanner.c"
#undef tree_sitter_python_external_scanner_serialize

unsigned tree_sitter_python_external_scanner_serialize(void *payload, char *buffer) {
    Scanner *s = (Scanner *)payload;
    // Header: the interpolation flag, the delimiter count, then at most 255 delimiters.
    const uint32_t delimiters = s->delimiters.size > UINT8_MAX ? UINT8_MAX : s->delimiters.size;
    // Indent 0 is the root level, which is not written.
    const uint32_t fit = 1 + (TREE_SITTER_SERIALIZATION_BUFFER_SIZE - 2 - delimiters) / sizeof(uint16_t);
    const uint32_t indents = s->indents.size;
    if (indents > fit) s->indents.size = fit;
    const unsigned size = zel_python_serialize_unchecked(payload, buffer);
    s->indents.size = indents;
    return size;
}
