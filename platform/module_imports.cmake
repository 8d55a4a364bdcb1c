# Writes the dynamic list of what the modules loaded on demand take from the
# program (their undefined symbols without a library's version): the program
# exports those and nothing else.
#   cmake -DNM=<nm> -DOUTPUT=<list> "-DMODULES=<module>;<module>" -P module_imports.cmake
set(symbols)
foreach(module ${MODULES})
  execute_process(COMMAND ${NM} -D --undefined-only ${module} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "U [^\n@]+\n" entries "${listing}")
  foreach(entry ${entries})
    string(STRIP "${entry}" entry)
    string(SUBSTRING "${entry}" 2 -1 name)
    list(APPEND symbols ${name})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES symbols)
list(SORT symbols)
set(text "{\n")
foreach(name ${symbols})
  string(APPEND text "  ${name};\n")
endforeach()
string(APPEND text "};\n")
file(WRITE ${OUTPUT} "${text}")
