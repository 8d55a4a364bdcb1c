# Two Debian packages: `cmake --build build --target package`, or
# `cpack --config build/CPackConfig.cmake -B <folder>`.
# quizdesk holds both editions, quizdesk-tools the bank tool, each with only
# the libraries its own programs load.

# The version is the top entry of packaging/changelog, which gains an entry
# with each release: the program's version and the Debian revision.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^quizdesk \\(([^-)]+)-([^)]+)\\)")
  message(FATAL_ERROR "packaging/changelog must start with an entry \"quizdesk (VERSION-REVISION) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's last entry is for ${CMAKE_MATCH_1}, the program is ${PROJECT_VERSION}: "
                      "add an entry for this release")
endif()
set(CPACK_DEBIAN_PACKAGE_VERSION ${CMAKE_MATCH_1})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quizdesk)
set(CPACK_PACKAGE_VENDOR Quillmark)
set(CPACK_PACKAGE_CONTACT "Quillmark <support@quillmark.example>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
# One package per group. What is installed without a component of its own
# (the class tool's rule says none) goes with the tools, never with the
# end-user package.
set(CPACK_COMPONENTS_ALL quizdesk tools Unspecified)
set(CPACK_COMPONENT_QUIZDESK_GROUP quizdesk)
set(CPACK_COMPONENT_TOOLS_GROUP tools)
set(CPACK_COMPONENT_UNSPECIFIED_GROUP tools)
set(CPACK_DEBIAN_QUIZDESK_PACKAGE_NAME quizdesk)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME quizdesk-tools)
set(CPACK_DEBIAN_QUIZDESK_DESCRIPTION "Corvane+ practice exams
Timed practice exams for the Corvane+ certification. The full edition
(quizdesk) offers three exams of 65 questions in 90 minutes, the demo
(quizdesk_demo) one exam of 20 questions in 15 minutes. Each exam is scored
out of 1000 with a breakdown by question category, and the questions
answered wrongly can be reviewed with their explanations.")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "trainers' tools for the Corvane+ practice exams
quizdesk-bank brings question banks in from Access databases, GIFT, Aiken
and Moodle XML files, writes them out as GIFT or Moodle XML, and checks a
folder of banks as the program's build does. quizdesk-class sets up a
class's PostgreSQL database and reports on its candidates. Candidates need
only the quizdesk package.")
# Qt's SQLite driver is a plugin, which dpkg-shlibdeps cannot see: the
# progress history is written through it.
set(CPACK_DEBIAN_QUIZDESK_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUIZDESK_VENDOR_URL})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The default folder; `cpack -B` chooses another.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
