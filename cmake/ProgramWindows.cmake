# A window of the program is listed once: in VW_PROGRAM_WINDOWS (tools/CMakeLists.txt), in the order
# the program creates the windows. From that list the build makes everything else a window needs,
# so that nothing is kept twice by hand:
# - its fields, generated for the library of its folder (vw_window_forms);
# - that library's globals of its windows and their classes' registration (a file the library
#   compiles), so a window in no list has no global for a console to find null;
# - the program's creation list (app/ProgramWindows.h, included by app/Program.cpp);
# - the form descriptions the program embeds (the FORM entries of its resources), ancestors included;
# - each description read at build time as the program's start reads it (tools/formcheck), which the
#   program waits for: one its start could not read stops the build on the form's line.

# vw_form_root(<form> <name-var> <class-var>): the name and class of a description's root object,
# from its first "object Name: TClass" (or "inherited", "inline") line.
function(vw_form_root form name_var class_var)
  file(STRINGS ${form} root REGEX "^(object|inherited|inline) [A-Za-z_][A-Za-z_0-9]*: *[A-Za-z_][A-Za-z_0-9]*" LIMIT_COUNT 1)
  if(NOT root MATCHES "^[a-z]+ ([A-Za-z_0-9]+): *([A-Za-z_0-9]+)")
    message(FATAL_ERROR "${form} describes no object: its first line must be \"object Name: TClass\"")
  endif()
  set(${name_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${class_var} ${CMAKE_MATCH_2} PARENT_SCOPE)
  # A root renamed in the description reaches the lists at the next build.
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${form})
endfunction()

# vw_check_window_class(<form> <header>): the class the description's root names is the one its
# header declares, and the root's name the global the header declares for it; a root renamed on one
# side only would otherwise surface as a cascade of compile errors in every source that includes the
# header, or in the program's creation list, far from either file.
function(vw_check_window_class form header)
  vw_form_root(${form} name class)
  file(READ ${header} declared)
  file(RELATIVE_PATH form ${CMAKE_SOURCE_DIR} ${form})
  file(RELATIVE_PATH header ${CMAKE_SOURCE_DIR} ${header})
  if(NOT declared MATCHES "class[ \t\r\n]+${class}[ \t\r\n:{]")
    set(derives "")
    if(declared MATCHES "public[ \t\r\n]+(T[A-Za-z_0-9]*)Fields")
      set(derives " (it declares ${CMAKE_MATCH_1}, deriving from ${CMAKE_MATCH_1}Fields)")
    endif()
    message(FATAL_ERROR "${form}: the root is \"${name}: ${class}\", but ${header} declares no class "
      "${class}${derives}: the root's class is the window's class; rename it in one of the two files to match "
      "the other")
  endif()
  set(blank "[ \t\r\n]")
  if(NOT declared MATCHES "extern${blank}+${class}${blank}*\\*${blank}*${name}${blank}*;")
    set(global "")
    if(declared MATCHES "extern${blank}+${class}${blank}*\\*${blank}*([A-Za-z_0-9]+)${blank}*;")
      set(global " (it declares \"extern ${class}* ${CMAKE_MATCH_1};\")")
    endif()
    message(FATAL_ERROR "${form}: the root is \"${name}: ${class}\", but ${header} declares no global ${name}"
      "${global}: the root's name is the window's global, \"extern ${class}* ${name};\"; rename it in one of "
      "the two files to match the other")
  endif()
endfunction()

# vw_refuse_unlisted_windows(<folder> <source root> <forms read...>): a description in <folder>
# with its window's header beside it ("AboutBox.form" and "AboutBox.h") that no list names and no
# window reads (as an ancestor or a base's form) stops the configuration: left out, it would have
# no generated fields in a fresh tree and stale ones in an old tree.
function(vw_refuse_unlisted_windows folder root)
  file(GLOB forms CONFIGURE_DEPENDS ${folder}/*.form)
  foreach(form IN LISTS forms)
    string(REGEX REPLACE "\\.form$" ".h" header ${form})
    file(RELATIVE_PATH relative ${root} ${form})
    if(EXISTS ${header} AND NOT form IN_LIST ARGN AND NOT relative IN_LIST VW_PROGRAM_WINDOWS)
      file(RELATIVE_PATH shown_header ${root} ${header})
      file(RELATIVE_PATH shown_folder ${root} ${folder})
      message(FATAL_ERROR "${relative} describes a window (its class is in ${shown_header}), but no list names "
        "it: add it to VW_PROGRAM_WINDOWS in tools/CMakeLists.txt, before consoles/grid/GridConsole.form "
        "(docs/program.md, \"A new window\"), or, for a window the program does not create, give it to "
        "vw_window_forms(<library> FORMS ...) in ${shown_folder}/CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# vw_remove_stale_fields(<forms dir> <generated files...>): the generated fields of a window no
# longer generated are removed, so that a source still including them fails to compile at once
# instead of compiling against what its description said before.
function(vw_remove_stale_fields dir)
  file(GLOB_RECURSE present ${dir}/*.form.h ${dir}/*.form.inc ${dir}/*.form.h.d)
  foreach(file IN LISTS present)
    string(REGEX REPLACE "\\.d$" "" made ${file})
    if(NOT made IN_LIST ARGN)
      file(REMOVE ${file})
    endif()
  endforeach()
endfunction()

# vw_check_window_folders(): once every folder is read, each folder that generates its windows'
# fields holds no window left out of the lists, and no generated fields outlive their window.
function(vw_check_window_folders)
  get_property(folders GLOBAL PROPERTY VW_WINDOW_FOLDERS)
  get_property(read GLOBAL PROPERTY VW_FORMS_READ)
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    vw_refuse_unlisted_windows(${folder} ${CMAKE_SOURCE_DIR} ${read})
  endforeach()
  get_property(generated GLOBAL PROPERTY VW_GENERATED_FIELDS)
  vw_remove_stale_fields(${VW_FORMS_DIR} ${generated})
endfunction()

# vw_note_window(<target> <form> [<ancestors...>]): called by vw_window_form for every window it
# generates fields for.
function(vw_note_window target form)
  set_property(TARGET ${target} APPEND PROPERTY VW_WINDOWS ${form})
  string(MAKE_C_IDENTIFIER ${form} key)
  set_property(GLOBAL PROPERTY VW_WINDOW_OF_${key} ${target})
  foreach(ancestor IN LISTS ARGN)
    get_filename_component(ancestor ${ancestor} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY VW_ANCESTORS_OF_${key} ${ancestor})
  endforeach()
endfunction()

# vw_folder_windows(<target> <var>): the program's windows in the calling folder whose fields
# <target> does not generate yet, in the list's order.
function(vw_folder_windows target var)
  get_target_property(generated ${target} VW_WINDOWS)
  set(forms)
  foreach(form IN LISTS VW_PROGRAM_WINDOWS)
    set(form ${CMAKE_SOURCE_DIR}/${form})
    get_filename_component(folder ${form} DIRECTORY)
    if(folder STREQUAL CMAKE_CURRENT_SOURCE_DIR AND NOT form IN_LIST generated)
      list(APPEND forms ${form})
    endif()
  endforeach()
  set(${var} ${forms} PARENT_SCOPE)
endfunction()

# vw_program_windows(<target>): the program's windows (VW_PROGRAM_WINDOWS), each created once at
# start in the list's order (the first is the main form), its class registered and its global
# defined by the library that generates its fields, its description (and its ancestors') embedded.
# <target> compiles the creation list; VW_PROGRAM_FORMS holds the descriptions to embed, for
# vw_resources; the target vw_forms_read reads every description. Call it after every library of
# the program has generated its windows' fields.
function(vw_program_windows target)
  # The calling folder's own windows are otherwise taken only once its list has been read.
  vw_folder_window_forms(${target})
  set(includes "")
  set(globals "")
  set(classes "")
  set(forms "")
  set(count 0)
  set(embedded)
  set(libraries)
  set(reads)
  # The checker starts the libraries as a test does, with the sanitizer's settings the tests get.
  set(checker vw_formcheck)
  if(VW_TEST_ENVIRONMENT)
    set(checker ${CMAKE_COMMAND} -E env ${VW_TEST_ENVIRONMENT} ${CMAKE_CROSSCOMPILING_EMULATOR}
      $<TARGET_FILE:vw_formcheck>)
  endif()
  foreach(form IN LISTS VW_PROGRAM_WINDOWS)
    set(relative ${form})
    set(form ${CMAKE_SOURCE_DIR}/${form})
    string(MAKE_C_IDENTIFIER ${form} key)
    get_property(library GLOBAL PROPERTY VW_WINDOW_OF_${key})
    if(NOT library)
      get_filename_component(folder ${relative} DIRECTORY)
      message(FATAL_ERROR "${relative} is a window of the program (VW_PROGRAM_WINDOWS), but no library generates "
        "its fields: ${folder}/CMakeLists.txt calls no vw_window_forms")
    endif()
    vw_form_root(${form} name class)
    string(REGEX REPLACE "\\.form$" ".h" header ${relative})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${header})
      message(FATAL_ERROR "${relative} is a window of the program, whose class ${class} is declared in ${header}, "
        "which does not exist")
    endif()
    vw_check_window_class(${form} ${CMAKE_SOURCE_DIR}/${header})
    if(NOT library IN_LIST libraries)
      list(APPEND libraries ${library})
      set(includes_${library} "")
      set(globals_${library} "")
      set(classes_${library})
    endif()
    string(APPEND includes_${library} "#include \"${header}\"\n")
    string(APPEND globals_${library} "${class}* ${name} = nullptr;\n")
    list(APPEND classes_${library} ${class})
    string(APPEND includes "#include \"${header}\"\n")
    string(APPEND globals "    &${name},\n")
    string(APPEND classes "    \"${class}\",\n")
    string(APPEND forms "    \"${relative}\",\n")
    math(EXPR count "${count} + 1")
    get_property(ancestors GLOBAL PROPERTY VW_ANCESTORS_OF_${key})
    list(APPEND embedded ${form} ${ancestors})
    # Read as the start reads it, on top of its ancestors: what would stop the start stops the build.
    set(read ${CMAKE_CURRENT_BINARY_DIR}/read/${relative}.read)
    add_custom_command(OUTPUT ${read}
      COMMAND ${checker} ${read} ${CMAKE_SOURCE_DIR} ${form} ${ancestors} --depfile ${read}.d
      DEPENDS vw_formcheck ${form} ${ancestors}
      DEPFILE ${read}.d
      COMMENT "Reading the form description ${relative}")
    list(APPEND reads ${read})
  endforeach()
  add_custom_target(vw_forms_read ALL DEPENDS ${reads})
  list(REMOVE_DUPLICATES embedded)
  set_property(GLOBAL PROPERTY VW_PROGRAM_FORMS ${embedded})

  # Each library's globals and registration, compiled with the library.
  foreach(library IN LISTS libraries)
    get_target_property(folder ${library} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER ${library} id)
    list(JOIN classes_${library} ", " registered)
    set(source ${VW_FORMS_DIR}/${folder}/${library}_windows.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Made by the build from the program's window list; do not edit.
${includes_${library}}
${globals_${library}}
namespace {

// A form's class is found by its name while its description is read.
const bool k_${id}_windows_registered = [] {
  RegisterClassesOf<${registered}>();
  return true;
}();

}  // namespace
" @ONLY)
    target_sources(${library} PRIVATE ${source})
  endforeach()

  file(CONFIGURE OUTPUT ${VW_FORMS_DIR}/app/ProgramWindows.h CONTENT "#pragma once
// Made by the build from the program's window list (VW_PROGRAM_WINDOWS); do not edit.
#include <array>
#include <tuple>

${includes}
// Each window's global, in the order the windows are created.
inline constexpr std::tuple kProgramWindows{
${globals}};

// Each window's class, in the same order.
inline constexpr std::array<const char*, ${count}> kProgramWindowClasses{
${classes}};

// Each window's description, in the same order, as the messages name it.
inline constexpr std::array<const char*, ${count}> kProgramWindowForms{
${forms}};
" @ONLY)
  target_include_directories(${target} PUBLIC ${VW_FORMS_DIR})
endfunction()
