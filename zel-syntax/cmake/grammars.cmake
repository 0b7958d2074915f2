# The parsing runtime and the grammars of ZEL_GRAMMARS, compiled from the pinned npm packages in third_party.
set(ZEL_TS_ROOT ${ZEL_THIRD_PARTY_MODULES}/tree-sitter/vendor/tree-sitter/lib)
if(NOT EXISTS ${ZEL_TS_ROOT}/src/lib.c)
  message(FATAL_ERROR "tree-sitter sources missing under ${ZEL_TS_ROOT}: run scripts/setup.sh")
endif()

add_library(zel_treesitter STATIC ${ZEL_TS_ROOT}/src/lib.c)
target_include_directories(zel_treesitter PUBLIC ${ZEL_TS_ROOT}/include PRIVATE ${ZEL_TS_ROOT}/src)
target_compile_definitions(zel_treesitter PRIVATE _DEFAULT_SOURCE)
set_target_properties(zel_treesitter PROPERTIES C_STANDARD 11 C_EXTENSIONS OFF POSITION_INDEPENDENT_CODE ON)
target_compile_options(zel_treesitter PRIVATE -O2 -g0 -w)

# name;package folder (relative to node_modules);grammar folder inside the package
set(ZEL_GRAMMARS
  "typescript|tree-sitter-typescript|typescript"
  "tsx|tree-sitter-typescript|tsx"
  "javascript|tree-sitter-javascript|."
  "json|tree-sitter-json|."
  "yaml|@tree-sitter-grammars/tree-sitter-yaml|."
  "toml|@tree-sitter-grammars/tree-sitter-toml|."
  "css|tree-sitter-css|."
  "python|tree-sitter-python|."
  "c_sharp|tree-sitter-c-sharp|."
  "markdown|@tree-sitter-grammars/tree-sitter-markdown|tree-sitter-markdown"
  "html|tree-sitter-html|."
  "xml|@tree-sitter-grammars/tree-sitter-xml|xml"
  "bash|tree-sitter-bash|."
  "rust|tree-sitter-rust|."
  "go|tree-sitter-go|."
  "sql|@derekstride/tree-sitter-sql|."
  "java|tree-sitter-java|."
  "c|tree-sitter-c|."
  "cpp|tree-sitter-cpp|.")

set(zel_grammar_objects)
foreach(entry ${ZEL_GRAMMARS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 gname)
  list(GET parts 1 gpkg)
  list(GET parts 2 gsub)
  set(gdir ${ZEL_THIRD_PARTY_MODULES}/${gpkg}/${gsub}/src)
  set(gsrcs ${gdir}/parser.c)
  # A scanner whose saved state can overrun the runtime's buffer is compiled through a bounded wrapper.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/grammars/${gname}_scanner.c)
    list(APPEND gsrcs ${CMAKE_CURRENT_SOURCE_DIR}/grammars/${gname}_scanner.c)
  elseif(EXISTS ${gdir}/scanner.c)
    list(APPEND gsrcs ${gdir}/scanner.c)
  endif()
  add_library(zel_grammar_${gname} OBJECT ${gsrcs})
  target_include_directories(zel_grammar_${gname} PRIVATE ${gdir})
  set_target_properties(zel_grammar_${gname} PROPERTIES C_STANDARD 11 POSITION_INDEPENDENT_CODE ON)
  # Generated tables: optimise, but skip debug info and warnings to keep builds short.
  target_compile_options(zel_grammar_${gname} PRIVATE -O2 -g0 -w)
  list(APPEND zel_grammar_objects $<TARGET_OBJECTS:zel_grammar_${gname}>)
endforeach()

# Published highlight queries, embedded as byte arrays so the program needs no files at run time.
set(ZEL_QUERIES
  "javascript|tree-sitter-javascript/queries/highlights.scm"
  "javascript_jsx|tree-sitter-javascript/queries/highlights-jsx.scm"
  "typescript|tree-sitter-typescript/queries/highlights.scm"
  "json|tree-sitter-json/queries/highlights.scm"
  "yaml|@tree-sitter-grammars/tree-sitter-yaml/queries/highlights.scm"
  "toml|@tree-sitter-grammars/tree-sitter-toml/queries/highlights.scm"
  "css|tree-sitter-css/queries/highlights.scm"
  "python|tree-sitter-python/queries/highlights.scm"
  "c_sharp|tree-sitter-c-sharp/queries/highlights.scm"
  "markdown|@tree-sitter-grammars/tree-sitter-markdown/tree-sitter-markdown/queries/highlights.scm"
  "html|tree-sitter-html/queries/highlights.scm"
  "xml|@tree-sitter-grammars/tree-sitter-xml/queries/xml/highlights.scm"
  "bash|tree-sitter-bash/queries/highlights.scm"
  "rust|tree-sitter-rust/queries/highlights.scm"
  "go|tree-sitter-go/queries/highlights.scm"
  "sql|@derekstride/tree-sitter-sql/queries/highlights.scm"
  "java|tree-sitter-java/queries/highlights.scm"
  "c|tree-sitter-c/queries/highlights.scm"
  "cpp|tree-sitter-cpp/queries/highlights.scm")

set(zel_query_inc ${CMAKE_CURRENT_BINARY_DIR}/generated/zel_highlight_queries.inc)
set(zel_query_text "// Generated from the grammar packages' highlight queries; do not edit.\n")
foreach(entry ${ZEL_QUERIES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 qname)
  list(GET parts 1 qrel)
  set(qpath ${ZEL_THIRD_PARTY_MODULES}/${qrel})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qpath})
  file(READ ${qpath} qhex HEX)
  string(LENGTH "${qhex}" qhexlen)
  math(EXPR qlen "${qhexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," qbytes "${qhex}")
  string(APPEND zel_query_text
    "static constexpr char kQuery_${qname}[] = {${qbytes}0};\n"
    "static constexpr std::size_t kQueryLen_${qname} = ${qlen};\n"
    "static constexpr const char* kQueryPath_${qname} = \"${qrel}\";\n")
endforeach()
file(CONFIGURE OUTPUT ${zel_query_inc} CONTENT "${zel_query_text}")

add_library(zel_grammars STATIC ${zel_grammar_objects})
set_target_properties(zel_grammars PROPERTIES LINKER_LANGUAGE C)
target_link_libraries(zel_grammars PUBLIC zel_treesitter)
