# morvaline_startup_order(<target> <list>)
# Links the code that start-up runs into one run at the front of <target>'s code. The kernel maps
# an executable's code 64 KiB around each page it first touches, so start-up code spread over the
# whole text keeps nearly all of it resident. <list> names the sections (one a line, `#` starts a
# comment; scripts/make-startup-order writes it); the libraries build with one section a function
# (morvaline_library). The linker's own default script is taken as it is and only told to place
# these sections first in .text, so the result keeps one .text that every tool reads. A section no
# longer built is skipped without a word. Without GNU ld's default script (another linker, another
# platform) the target links as before.
function(morvaline_startup_order target list)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_startup_order)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/probe.cpp "int main() { return 0; }\n")
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${config}}")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} ${dir}/probe.cpp -o ${dir}/probe -Wl,--verbose
                  OUTPUT_VARIABLE verbose ERROR_QUIET RESULT_VARIABLE failed)
  set(rule "==================================================\n")
  string(FIND "${verbose}" "${rule}" first)
  string(FIND "${verbose}" "${rule}" last REVERSE)
  set(anchor "    *(.text.unlikely .text.*_unlikely .text.unlikely.*)\n")
  if(NOT failed AND first GREATER_EQUAL 0 AND last GREATER first)
    string(LENGTH "${rule}" skip)
    math(EXPR from "${first} + ${skip}")
    math(EXPR length "${last} - ${from}")
    string(SUBSTRING "${verbose}" ${from} ${length} script)
    string(FIND "${script}" "${anchor}" at)
  else()
    set(at -1)
  endif()
  if(at LESS 0)
    message(STATUS "${target}: no GNU ld default script to extend, start-up code left unordered")
    return()
  endif()

  file(STRINGS ${list} sections REGEX "^\\.text\\.[A-Za-z0-9_.]+$")
  # The C runtime's start files first: their code (_start, the constructor and destructor
  # walkers) runs at every start and would hold a window of its own.
  set(ordered "    *crt1.o(.text .text.*)\n    *crtbegin*.o(.text .text.*)\n")
  foreach(section IN LISTS sections)
    string(APPEND ordered "    *(${section})\n")
  endforeach()
  string(SUBSTRING "${script}" 0 ${at} head)
  string(SUBSTRING "${script}" ${at} -1 tail)
  file(WRITE ${dir}/startup-order.ld.new "${head}${ordered}${tail}")
  file(COPY_FILE ${dir}/startup-order.ld.new ${dir}/startup-order.ld ONLY_IF_DIFFERENT)
  target_link_options(${target} PRIVATE "-Wl,-T,${dir}/startup-order.ld")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${dir}/startup-order.ld)
endfunction()
