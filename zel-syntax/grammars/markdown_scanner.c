// The package's scanner writes every open block with no bound, past the runtime's buffer once 255
// blocks are open (a line of 255 '>'), overwriting the parser's own fields that follow it.
// The state kept with a token holds the outermost blocks that fit; deeper ones are forgotten.
#define tree_sitter_markdown_external_scanner_serialize zel_markdown_serialize_unbounded
#include "scanner.c"
#undef tree_sitter_markdown_external_scanner_serialize

enum { kHeaderBytes = 5 };  // state, matched, indentation, column, fence length

unsigned tree_sitter_markdown_external_scanner_serialize(void *payload, char *buffer) {
    Scanner *s = (Scanner *)payload;
    const size_t fit = (TREE_SITTER_SERIALIZATION_BUFFER_SIZE - kHeaderBytes) / sizeof(Block);
    const size_t open = s->open_blocks.size;
    if (open > fit) s->open_blocks.size = fit;
    const unsigned size = serialize(s, buffer);
    s->open_blocks.size = open;
    return size;
}
