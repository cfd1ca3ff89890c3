# Project helpers: one library per source folder, one test executable per tst_*.cpp.

# morvaline_library(<name> [LIBS ...])
# Builds every .cpp below the calling folder (excluding subfolders that have their own
# CMakeLists.txt listed in EXCLUDE) into morvaline_<name>.
function(morvaline_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  set(cpps ${sources})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(morvaline_${name} STATIC ${sources})
    # One section a function, so that the application can link the code its start-up runs into
    # one run of pages (shell/app/CMakeLists.txt).
    target_compile_options(morvaline_${name} PRIVATE -ffunction-sections)
    target_include_directories(morvaline_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(morvaline_${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(morvaline_${name} INTERFACE)
    target_include_directories(morvaline_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(morvaline_${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# morvaline_tests(LIBS ... [SOURCES extra.cpp ...])
# Every tst_*.cpp in the calling folder becomes one test executable linked with LIBS,
# Qt Test and the shared test support library. Each test gets its own data folder.
function(morvaline_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  # Named after the folder below tests/: tests/shell/common/tst_Toast.cpp is the test
  # shell/common/tst_Toast, built as shell_common_tst_Toast.
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix ${area})
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    set(target ${prefix}_${base})
    add_executable(${target} ${src} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} morvaline_testsupport Qt6::Test)
    add_test(NAME ${area}/${base} COMMAND ${target})
    set_tests_properties(${area}/${base} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MORVALINE_HOME=${CMAKE_BINARY_DIR}/testhome/${target};MORVALINE_SOURCE_DIR=${PROJECT_SOURCE_DIR};MORVALINE_SECRET_BACKEND=file;MORVALINE_BINARY_DIR=${CMAKE_BINARY_DIR};QTWEBENGINE_DISABLE_SANDBOX=1")
  endforeach()
endfunction()

# morvaline_strict_strings(<target> ...)
# No implicit conversion between char strings, QString and QByteArray in the target's own
# sources: text is QStringLiteral / u"..."_s / QLatin1String, bytes are QByteArray(Literal).
# Private: the headers compile either way, so tests and other libraries are free to include them.
# A folder without sources yet (an interface library) takes it once its first source arrives.
function(morvaline_strict_strings)
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
    endif()
  endforeach()
endfunction()
