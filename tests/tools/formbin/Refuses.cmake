# Generates the sample window's fields from a copy of its form (or of its class) holding one fault,
# and compiles the window against them: each fault must fail the generator or the compile, and say
# what it is (the test's expression checks the message). A fault the compile cannot see (a property
# the component's class does not have) must fail the form checker's reading of the copy. The faults
# the configuration finds (a window in no list, a root renamed on one side, stale generated fields)
# configure a small project that holds the fault and runs the check on it.
#   cmake -DFAULT=<fault> -DFORMBIN=<formbin> -DFORMCHECK=<formcheck> -DCXX=<compiler>
#         -DSOURCE_DIR=<source root> -DWORK=<scratch folder> -P Refuses.cmake
set(here ${SOURCE_DIR}/tests/tools/formbin)
file(REMOVE_RECURSE ${WORK})

# Configures a project whose folder holds Files (name, text, name, text...) and whose list file
# includes the program windows' checks and then runs Check.
function(configure_fixture check)
  set(files ${ARGN})
  list(LENGTH files count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "a fixture's files come as name and text")
  endif()
  while(files)
    list(POP_FRONT files name text)
    file(WRITE ${WORK}/project/${name} "${text}")
  endwhile()
  file(WRITE ${WORK}/project/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(fixture NONE)\n"
    "include(${SOURCE_DIR}/cmake/ProgramWindows.cmake)\n${check}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/project -B ${WORK}/project/build
    RESULT_VARIABLE configured OUTPUT_VARIABLE said_out ERROR_VARIABLE said)
  # CMake wraps a message to its width: one blank between words, so that the test reads it whole.
  string(REGEX REPLACE "[ \n]+" " " said "${said_out}${said}")
  message("${said}")
  if(configured EQUAL 0)
    message(FATAL_ERROR "the project configured")
  endif()
  message(FATAL_ERROR "the configuration stopped")
endfunction()

# No ';' in a text: the files are passed as a list.
set(window_header "class TForm40 : public TForm, public TForm40Fields {\n}\n")
if(FAULT STREQUAL "root-name")
  configure_fixture("vw_check_window_class(\${CMAKE_SOURCE_DIR}/Window.form \${CMAKE_SOURCE_DIR}/Window.h)"
    Window.form "object Form41: TForm41\nend\n" Window.h "${window_header}")
elseif(FAULT STREQUAL "global-name")
  # Written apart: a ';' would split the fixture's list of files.
  file(WRITE ${WORK}/project/Window.h "${window_header}extern TForm40* Form40;\n")
  configure_fixture("vw_check_window_class(\${CMAKE_SOURCE_DIR}/Window.form \${CMAKE_SOURCE_DIR}/Window.h)"
    Window.form "object AboutForm: TForm40\nend\n")
elseif(FAULT STREQUAL "unlisted")
  # Before the window in no list, in the folder's order: a listed window, a description with no
  # header (no window) and one a window reads as its ancestor, none of them refused.
  configure_fixture("set(VW_PROGRAM_WINDOWS console/A.form)
vw_refuse_unlisted_windows(\${CMAKE_SOURCE_DIR}/console \${CMAKE_SOURCE_DIR} \${CMAKE_SOURCE_DIR}/console/AboutBase.form)"
    console/A.form "object Form40: TForm40\nend\n" console/A.h "${window_header}"
    console/About.form "object Form42: TForm42\nend\n"
    console/AboutBase.form "object Form43: TForm43\nend\n" console/AboutBase.h "class TForm43 {\n}\n"
    console/AboutBox.form "object Form41: TForm41\nend\n" console/AboutBox.h "class TForm41 {\n}\n")
elseif(FAULT STREQUAL "stale")
  configure_fixture("vw_remove_stale_fields(\${CMAKE_SOURCE_DIR}/forms \${CMAKE_SOURCE_DIR}/forms/console/Listed.form.h
  \${CMAKE_SOURCE_DIR}/forms/console/Listed.form.inc)
file(GLOB_RECURSE kept RELATIVE \${CMAKE_SOURCE_DIR}/forms \${CMAKE_SOURCE_DIR}/forms/*)
list(SORT kept)
list(JOIN kept \" \" kept)
message(FATAL_ERROR \"kept: [\${kept}]\")"
    forms/console/Listed.form.h x forms/console/Listed.form.inc x forms/console/Gone.form.h x
    forms/console/Gone.form.inc x forms/console/Gone.form.h.d x)
endif()

# A settings window whose form binds the show or the hide its TStoredWindow sets: the window's class
# holds it, or (the hide) the class it derives from does, in a header of its own, as the splicing
# settings dialogs' base holds it. The event spelt otherwise is the same event.
if(FAULT MATCHES "^stored-")
  if(FAULT STREQUAL "stored-show")
    set(event "OnShow = FormShow")
    file(WRITE ${WORK}/Stored.h "#include \"platform/classes/Forms.h\"
#include \"console/StoredWindow.h\"
class TForm40 : public TForm, public TForm40Fields {
 public:
  void FormShow(TObject* Sender);
 private:
  TStoredWindow FStored;
  TStoredWindow::TSetting* FName = nullptr;
};
")
  elseif(FAULT STREQUAL "stored-hide")
    set(event "onHide = FormHide")
    file(WRITE ${WORK}/StoredBase.h "#include \"console/StoredWindow.h\"
class TStoredBase : public TForm {
  TStoredWindow FStored;
};
")
    file(WRITE ${WORK}/Stored.h "#include \"StoredBase.h\"
class TForm40 final : public TStoredBase, public TForm40Fields {
 public:
  void FormHide(TObject* Sender);
};
")
  else()
    message(FATAL_ERROR "no such fault: ${FAULT}")
  endif()
  file(WRITE ${WORK}/Stored.form "object Form40: TForm40
  Caption = 'Stored'
  ${event}
  object Button1: TButton
  end
end
")
  execute_process(COMMAND ${FORMBIN} fields ${WORK}/forms/Stored.form.h ${WORK} ${WORK}/Stored.form
    RESULT_VARIABLE generated ERROR_VARIABLE said)
  message("${said}")
  if(generated EQUAL 0)
    message(FATAL_ERROR "the generator took the form")
  endif()
  message(FATAL_ERROR "the generator refused the form")
endif()

file(MAKE_DIRECTORY ${WORK}/forms/tests/tools/formbin ${WORK}/tests/tools/formbin)
file(READ ${here}/Sample.form form)
file(READ ${here}/SampleButtons.formpart part)
file(READ ${here}/Sample.en captions)
file(READ ${here}/SampleWindow.h window)
if(FAULT STREQUAL "misspelt")
  string(REPLACE "onClick = ButtonClick" "onClick = ButtonClik" form "${form}")
elseif(FAULT STREQUAL "misspelt-property")
  string(REPLACE "Width = 80" "Widht = 80" form "${form}")
elseif(FAULT STREQUAL "misspelt-in-part")
  string(REPLACE "onclick = ButtonClick" "onclick = ButtonClik" part "${part}")
elseif(FAULT STREQUAL "private")
  string(REPLACE "  void ButtonClick(TObject* Sender)" " private:\n  void ButtonClick(TObject* Sender)" window "${window}")
  string(REPLACE "  void Button1MouseDown" " public:\n  void Button1MouseDown" window "${window}")
elseif(FAULT STREQUAL "wrong-type")
  string(REPLACE "onclick = ButtonClick" "OnMouseDown = ButtonClick" part "${part}")
elseif(FAULT STREQUAL "table-type")
  string(REPLACE "OnClick = Button3Click" "OnMouseDown = Button3Click" form "${form}")
elseif(FAULT STREQUAL "unnamed-row")
  string(REPLACE "OnClick = Button3Click" "OnClick = ButtonClick" form "${form}")
elseif(FAULT STREQUAL "incomplete")
  string(REPLACE "#include \"platform/classes/StdCtrls.h\"\n" "" window "${window}")
elseif(FAULT STREQUAL "incomplete-no-event")
  string(REPLACE "#include \"platform/classes/Timer.h\"\n" "" window "${window}")
elseif(FAULT STREQUAL "no-event")
  string(REPLACE "OnMouseDown = Button1MouseDown" "OnMouseDwn = Button1MouseDown" form "${form}")
elseif(FAULT STREQUAL "caption")
  string(APPEND captions "Button4 = 'Fourth'\n")
elseif(FAULT STREQUAL "chinese")
  string(REPLACE "OnClick = Button3Click" "Caption = '三'\n    OnClick = Button3Click" form "${form}")
  string(REPLACE "Button3 = " "// Button3 = " captions "${captions}")
elseif(FAULT STREQUAL "no-english")
  # The caption file gone, the window still applying it.
  string(REPLACE "OnClick = Button3Click" "Caption = '三'\n    OnClick = Button3Click" form "${form}")
elseif(FAULT STREQUAL "dangling")
  string(REPLACE "Caption = 'One'" "Caption = 'One'\n    PopupMenu = PopupMenuGone" form "${form}")
elseif(FAULT STREQUAL "declared-again")
  string(REPLACE "std::vector<TObject*> Resized" "TButton* Button2 = nullptr;\n  std::vector<TObject*> Resized"
    window "${window}")
elseif(FAULT STREQUAL "shadowed-row")
  string(REPLACE "void WindowResize" "void Button3Click(TObject*) {}\n  void WindowResize" window "${window}")
else()
  message(FATAL_ERROR "no such fault: ${FAULT}")
endif()
file(WRITE ${WORK}/Sample.form "${form}")
file(WRITE ${WORK}/SampleButtons.formpart "${part}")
set(caption_args --captions ${WORK}/Sample.en)
if(FAULT STREQUAL "no-english")
  set(caption_args)
else()
  file(WRITE ${WORK}/Sample.en "${captions}")
endif()
file(WRITE ${WORK}/tests/tools/formbin/SampleWindow.h "${window}")
if(FAULT STREQUAL "misspelt-property")
  execute_process(COMMAND ${FORMCHECK} ${WORK}/Sample.form.read ${WORK} ${WORK}/Sample.form
    RESULT_VARIABLE read ERROR_VARIABLE said)
  message("${said}")
  if(read EQUAL 0)
    message(FATAL_ERROR "the description read")
  endif()
  message(FATAL_ERROR "the form checker refused the description")
endif()
execute_process(
  COMMAND ${FORMBIN} fields ${WORK}/forms/tests/tools/formbin/Sample.form.h ${WORK} ${WORK}/Sample.form
    ${caption_args} --classes ${SOURCE_DIR}/platform/classes --include-root ${SOURCE_DIR}
  RESULT_VARIABLE generated ERROR_VARIABLE said)
if(NOT generated EQUAL 0)
  message("${said}")
  message(FATAL_ERROR "the generator refused the form")
endif()
file(WRITE ${WORK}/Window.cpp "#include \"tests/tools/formbin/SampleWindow.h\"\n"
  "#include \"tests/tools/formbin/Sample.form.inc\"\n"
  "TSampleWindow* MakeSampleWindow() { return new TSampleWindow(nullptr); }\n"
  "void English(TSampleWindow& Window) { TSampleWindow::ApplyEnglishCaptions(Window); }\n")
execute_process(
  COMMAND ${CXX} -std=c++20 -fsyntax-only -I${WORK} -I${WORK}/forms -I${SOURCE_DIR} ${WORK}/Window.cpp
  RESULT_VARIABLE compiled ERROR_VARIABLE said OUTPUT_VARIABLE said_out)
message("${said}${said_out}")
if(compiled EQUAL 0)
  message(FATAL_ERROR "the window compiled")
endif()
message(FATAL_ERROR "the compiler refused the window")
