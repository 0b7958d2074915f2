// The package's scanner checks the buffer's end before each 4-byte indentation entry, not after,
// so past 253 open levels it writes 2 bytes beyond the runtime's buffer into the parser's fields.
// The state kept with a token holds the outermost levels that fit.
#define tree_sitter_yaml_external_scanner_serialize zel_yaml_serialize_unbounded
#include "scanner.c"
#undef tree_sitter_yaml_external_scanner_serialize

enum { kHeaderBytes = 5 * sizeof(int16_t), kEntryBytes = 2 * sizeof(int16_t) };

unsigned tree_sitter_yaml_external_scanner_serialize(void *payload, char *buffer) {
    Scanner *s = (Scanner *)payload;
    // Entry 0 is the root level, which is not written.
    const uint32_t fit = 1 + (TREE_SITTER_SERIALIZATION_BUFFER_SIZE - kHeaderBytes) / kEntryBytes;
    const uint32_t types = s->ind_typ_stk.size, lengths = s->ind_len_stk.size;
    if (types > fit) s->ind_typ_stk.size = fit;
    if (lengths > fit) s->ind_len_stk.size = fit;
    const unsigned size = serialize(s, buffer);
    s->ind_typ_stk.size = types;
    s->ind_len_stk.size = lengths;
    return size;
}
