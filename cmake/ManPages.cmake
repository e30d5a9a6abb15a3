# Writes the manual pages from docs/*.1.in. The command list of norvo-cli comes from the built
# program itself ("norvo-cli COMMAND --help" for each command "norvo-cli help" lists), so the page
# never falls behind the program.
#   cmake -DCLI=<norvo-cli> -DSOURCE=<docs folder> -DOUT=<folder> -DVERSION=<v> -DDATA=<data dir> -P ManPages.cmake

function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  # A line starting with a dot or an apostrophe would be read as a request.
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CLI} help OUTPUT_VARIABLE help RESULT_VARIABLE rc
                ENCODING UTF-8)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "norvo-cli help failed: ${rc}")
endif()
string(REPLACE "\n" ";" lines "${help}")
set(commands "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([a-z][a-z0-9-]*)( |$)")
    set(name "${CMAKE_MATCH_1}")
    execute_process(COMMAND ${CLI} ${name} --help OUTPUT_VARIABLE usage RESULT_VARIABLE rc ENCODING UTF-8)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "norvo-cli ${name} --help failed: ${rc}")
    endif()
    # "Usage: norvo-cli NAME ARGS" then the summary.
    string(REGEX REPLACE "\n+$" "" usage "${usage}")
    string(FIND "${usage}" "\n" nl)
    string(SUBSTRING "${usage}" 0 ${nl} head)
    math(EXPR rest "${nl} + 1")
    string(SUBSTRING "${usage}" ${rest} -1 summary)
    string(REGEX REPLACE "^Usage: norvo-cli " "" head "${head}")
    roff_escape("${head}" head)
    roff_escape("${summary}" summary)
    string(APPEND commands ".TP\n.B ${head}\n${summary}\n")
  endif()
endforeach()
if(commands STREQUAL "")
  message(FATAL_ERROR "norvo-cli help listed no commands")
endif()

# Honours SOURCE_DATE_EPOCH for reproducible packages.
string(TIMESTAMP NORVO_DATE "%Y-%m-%d" UTC)
set(NORVO_VERSION "${VERSION}")
set(NORVO_DATA "${DATA}")
set(NORVO_COMMANDS "${commands}")
string(REGEX REPLACE "\n$" "" NORVO_COMMANDS "${NORVO_COMMANDS}")
file(MAKE_DIRECTORY ${OUT})
foreach(page norvo-cli.1 norvo-note.1)
  configure_file(${SOURCE}/${page}.in ${OUT}/${page} @ONLY)
endforeach()
