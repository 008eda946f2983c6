# Runs the snippet embedding on small folders: padding, escaping and the three refused layouts.
#   cmake -DEMBED_SCRIPT=<qdlEmbedShaderSources.cmake> -DWORK_DIR=<scratch folder> -P <this file>

function(embed_case name expectedResult outputVariable errorVariable)
  set(dir "${WORK_DIR}/${name}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSHADER_DIR=${dir} -DOUTPUT=${dir}/out.inc -P ${EMBED_SCRIPT}
                  RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  if(expectedResult STREQUAL "ok" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: the embedding failed: ${error}")
  elseif(expectedResult STREQUAL "fails" AND result EQUAL 0)
    message(FATAL_ERROR "${name}: the embedding did not fail")
  endif()
  # CMake wraps its messages: one blank between words.
  string(REGEX REPLACE "[ \n]+" " " error "${error}")
  set(${errorVariable} "${error}" PARENT_SCOPE)
  if(result EQUAL 0)
    file(READ "${dir}/out.inc" out)
    set(${outputVariable} "${out}" PARENT_SCOPE)
  endif()
endfunction()

function(expect_contains text part what)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: not found: [${part}] in\n${text}")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")

# Width 102, blanks after a line dropped first; a longer line sets the width to its length + 2;
# quotes, backslashes and question marks escaped.
string(REPEAT "x" 110 long)
file(WRITE "${WORK_DIR}/good/narrow.glsl" "a   \n\n#define Q(x) \"x\\\\\" ??= \n")
file(WRITE "${WORK_DIR}/good/wide.glsl" "${long}\nb\n")
embed_case(good ok out error)
string(REPEAT " " 101 pad101)
string(REPEAT " " 102 pad102)
string(REPEAT " " 2 pad2)
string(REPEAT " " 111 pad111)
expect_contains("${out}" "const char kShaderSource_narrow[] =" "narrow")
expect_contains("${out}" "    \"a${pad101}\\n\"\n    \"${pad102}\\n\"\n" "narrow padding")
string(REPEAT " " 80 pad80)
expect_contains("${out}" "\"#define Q(x) \\\"x\\\\\\\\\\\" \\?\\?=${pad80}\\n\"" "escaping")
expect_contains("${out}" "    \"${long}${pad2}\\n\"\n    \"b${pad111}\\n\"\n" "wide padding")

file(WRITE "${WORK_DIR}/tab/t.glsl" "a\tb\n")
embed_case(tab fails out error)
expect_contains("${error}" "holds a tab" "tab")

file(WRITE "${WORK_DIR}/cr/c.glsl" "a\r\nb\n")
embed_case(cr fails out error)
expect_contains("${error}" "holds a carriage return" "carriage return")

file(WRITE "${WORK_DIR}/end/e.glsl" "a\nb")
embed_case(end fails out error)
expect_contains("${error}" "the last line has no line break" "final line break")

file(REMOVE_RECURSE "${WORK_DIR}")
