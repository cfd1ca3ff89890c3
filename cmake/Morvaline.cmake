# Project helpers: one library per source folder, one test executable per tst_*.cpp.

# morvaline_library(<name> [LIBS ...])
# Builds every .cpp below the calling folder (excluding subfolders that have their own
# CMakeLists.txt listed in EXCLUDE) into morvaline_<name>.
#
# The layers are kept by the compiler: a library of the source tree sees its own folder and the
# folders of the libraries of ours it links (and theirs), nothing else, so an include of a higher
# layer does not compile. Includes stay spelled from the repository root ("core/Session.h"): each
# library gets a folder build/layers/<name> of links named like the folders it may see. Define the
# libraries of ours a library links (LIBS) before it. Libraries under tests/ see the whole tree, as
# tests, benchmarks and fuzz targets do.
function(morvaline_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^tests(/|$)")
    set(includes ${PROJECT_SOURCE_DIR})
  else()
    set(visible ${folder})
    foreach(lib IN LISTS ARG_LIBS)
      if(lib MATCHES "^morvaline_")
        get_property(known GLOBAL PROPERTY MORVALINE_VISIBLE_${lib} SET)
        if(NOT known)
          message(FATAL_ERROR "morvaline_${name} links ${lib}, which is not defined yet (or is not below it)")
        endif()
        get_property(theirs GLOBAL PROPERTY MORVALINE_VISIBLE_${lib})
        list(APPEND visible ${theirs})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES visible)
    set_property(GLOBAL PROPERTY MORVALINE_VISIBLE_morvaline_${name} ${visible})
    set(includes ${PROJECT_BINARY_DIR}/layers/${name})
    file(REMOVE_RECURSE ${includes})
    foreach(seen IN LISTS visible)
      get_filename_component(parent ${includes}/${seen} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${seen} ${includes}/${seen} SYMBOLIC)
    endforeach()
  endif()
  set(cpps ${sources})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(morvaline_${name} STATIC ${sources})
    # One section a function, so that the application can link the code its start-up runs into
    # one run of pages (shell/app/CMakeLists.txt).
    target_compile_options(morvaline_${name} PRIVATE -ffunction-sections)
    target_include_directories(morvaline_${name} PUBLIC ${includes})
    target_link_libraries(morvaline_${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(morvaline_${name} INTERFACE)
    target_include_directories(morvaline_${name} INTERFACE ${includes})
    target_link_libraries(morvaline_${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# morvaline_tests(LIBS ... [SOURCES extra.cpp ...])
# Every tst_*.cpp in the calling folder becomes one test executable linked with LIBS,
# Qt Test and the shared test support library. Each test gets its own data folder.
function(morvaline_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  # Named after the folder below tests/: tests/screens/tst_Toast.cpp is the test
  # screens/tst_Toast, built as screens_tst_Toast.
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix ${area})
  # The precompiled headers with Widgets for the tests that link a library with widgets.
  set(pch test)
  foreach(lib IN ITEMS Qt6::Widgets morvaline_ui morvaline_screens morvaline_editor
                       morvaline_listings morvaline_leads morvaline_shell)
    if(lib IN_LIST ARG_LIBS)
      set(pch test_widgets)
    endif()
  endforeach()
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    set(target ${prefix}_${base})
    add_executable(${target} ${src} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} morvaline_testsupport Qt6::Test)
    # A test may include anything of the tree, spelled from the root (see morvaline_library).
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR})
    morvaline_test_code(${target})
    morvaline_precompiled_headers(${target} ${pch})
    # A test includes its own moc output: the target's moc file is empty and would only load the
    # precompiled header.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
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

# Precompiled headers: the Qt and standard headers that nearly every file includes are compiled
# once for each kind of target and reused by every target of that kind (-DMORVALINE_PCH=OFF
# builds without them, and so shows an include a file lacks). A precompiled header only serves
# compiles with the same definitions and options, so each kind has a host target of its own that
# builds the header with exactly those: `library` for the production libraries without Widgets,
# `library_widgets` for those with, `test` and `test_widgets` for the test executables.
option(MORVALINE_PCH "Precompile the common Qt and standard headers" ON)
set(MORVALINE_PCH_library
  <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMap> <QMutex> <QObject> <QPointer>
  <QString> <QStringList> <QTimer> <QUrl> <QVariant>
  <algorithm> <cmath> <functional> <memory> <optional> <vector>)
set(MORVALINE_PCH_library_widgets ${MORVALINE_PCH_library}
  <QApplication> <QColor> <QFont> <QLabel> <QMouseEvent> <QPainter> <QPixmap> <QWidget>)
set(MORVALINE_PCH_test ${MORVALINE_PCH_library} <QtTest> <QSignalSpy> <QTemporaryDir>)
set(MORVALINE_PCH_test_widgets ${MORVALINE_PCH_library_widgets} <QtTest> <QSignalSpy> <QTemporaryDir>)
# The Qt modules (and so the definitions) of each kind.
set(MORVALINE_PCH_LIBS_library Qt6::Core Qt6::Gui Qt6::Network Qt6::Concurrent Qt6Keychain::Qt6Keychain)
set(MORVALINE_PCH_LIBS_library_widgets ${MORVALINE_PCH_LIBS_library} Qt6::Widgets)
set(MORVALINE_PCH_LIBS_test ${MORVALINE_PCH_LIBS_library} Qt6::Test)
set(MORVALINE_PCH_LIBS_test_widgets ${MORVALINE_PCH_LIBS_library_widgets} Qt6::Test)

# morvaline_precompiled_headers(<target> <kind>)
# <target> compiles with the precompiled headers of <kind> (see above).
function(morvaline_precompiled_headers target kind)
  get_target_property(type ${target} TYPE)
  if(NOT MORVALINE_PCH OR type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  set(host morvaline_pch_${kind})
  if(NOT TARGET ${host})
    set(source ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The host of the precompiled headers of kind ${kind}.\n")
    add_library(${host} OBJECT ${source})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    target_link_libraries(${host} PRIVATE ${MORVALINE_PCH_LIBS_${kind}})
    if(kind MATCHES "^library")
      target_compile_options(${host} PRIVATE -ffunction-sections)
      morvaline_strict_strings(${host})
    else()
      morvaline_test_code(${host})
    endif()
    target_precompile_headers(${host} PRIVATE ${MORVALINE_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# morvaline_test_code(<target> ...)
# Test code compiles with light optimisation: the code under test keeps the build's own level
# (the libraries), while the tests' many small functions and their macros compile about a quarter
# faster at -O1 than at -O3.
function(morvaline_test_code)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  endforeach()
endfunction()
