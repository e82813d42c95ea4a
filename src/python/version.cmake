# The package version, read from the [project] table of pyproject.toml so that
# the version has one source: the module's __version__ and the wheel's
# metadata cannot disagree.
file(READ ${PROJECT_SOURCE_DIR}/pyproject.toml pyproject)
string(FIND "${pyproject}" "\n[project]\n" start)
if(start LESS 0)
  message(FATAL_ERROR "pyproject.toml: no [project] table")
endif()
string(SUBSTRING "${pyproject}" ${start} -1 table)
string(SUBSTRING "${table}" 1 -1 rest)
string(FIND "${rest}" "\n[" end)  # the next table header
if(end GREATER_EQUAL 0)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${table}" 0 ${end} table)
endif()
if(NOT table MATCHES "\nversion *= *\"([^\"]+)\"")
  message(FATAL_ERROR "pyproject.toml: no version in the [project] table")
endif()
set(QUILM_VERSION ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/pyproject.toml)
