# Debian's hardening flags, as dpkg-buildflags gives them with every hardening
# feature on: stack protector, format checks, fortified functions, read-only
# relocations bound at start. Taken from the tool, not copied, so that they
# follow the distribution. Optimisation and debug information stay the build
# type's. Sanitizer and fuzzer builds go without (fortify confuses them).
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND NOT QUIZDESK_SANITIZE AND NOT QUIZDESK_BUILD_FUZZERS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?|ffile-prefix-map=.*)$")
    set(dpkg_${kind} ${flags})
  endforeach()
  message(STATUS "Hardening flags: ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS} ${dpkg_LDFLAGS}")
endif()

# quizdesk_harden(<target>...): the shipped programs and the libraries they are
# made of. The tests keep the plain flags.
function(quizdesk_harden)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|MODULE_LIBRARY)$")
      target_link_options(${target} PRIVATE ${dpkg_LDFLAGS})
    endif()
  endforeach()
endfunction()
