# Generates the sample window's fields from a copy of its form (or of its class) holding one fault,
# and compiles the window against them: each fault must fail the generator or the compile, and say
# what it is (the test's expression checks the message).
#   cmake -DFAULT=<fault> -DFORMBIN=<formbin> -DCXX=<compiler> -DSOURCE_DIR=<source root>
#         -DWORK=<scratch folder> -P Refuses.cmake
set(here ${SOURCE_DIR}/tests/tools/formbin)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/forms/tests/tools/formbin ${WORK}/tests/tools/formbin)
file(READ ${here}/Sample.form form)
file(READ ${here}/SampleButtons.formpart part)
file(READ ${here}/Sample.en captions)
file(READ ${here}/SampleWindow.h window)
if(FAULT STREQUAL "misspelt")
  string(REPLACE "onClick = ButtonClick" "onClick = ButtonClik" form "${form}")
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
elseif(FAULT STREQUAL "no-event")
  string(REPLACE "OnMouseDown = Button1MouseDown" "OnMouseDwn = Button1MouseDown" form "${form}")
elseif(FAULT STREQUAL "caption")
  string(APPEND captions "Button4 = 'Fourth'\n")
elseif(FAULT STREQUAL "chinese")
  string(REPLACE "OnClick = Button3Click" "Caption = '三'\n    OnClick = Button3Click" form "${form}")
  string(REPLACE "Button3 = " "// Button3 = " captions "${captions}")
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
file(WRITE ${WORK}/Sample.en "${captions}")
file(WRITE ${WORK}/tests/tools/formbin/SampleWindow.h "${window}")
execute_process(
  COMMAND ${FORMBIN} fields ${WORK}/forms/tests/tools/formbin/Sample.form.h ${WORK} ${WORK}/Sample.form
    --captions ${WORK}/Sample.en
  RESULT_VARIABLE generated ERROR_VARIABLE said)
if(NOT generated EQUAL 0)
  message("${said}")
  message(FATAL_ERROR "the generator refused the form")
endif()
file(WRITE ${WORK}/Window.cpp "#include \"tests/tools/formbin/SampleWindow.h\"\n"
  "#include \"tests/tools/formbin/Sample.form.inc\"\n"
  "TSampleWindow* MakeSampleWindow() { return new TSampleWindow(nullptr); }\n")
execute_process(
  COMMAND ${CXX} -std=c++20 -fsyntax-only -I${WORK} -I${WORK}/forms -I${SOURCE_DIR} ${WORK}/Window.cpp
  RESULT_VARIABLE compiled ERROR_VARIABLE said OUTPUT_VARIABLE said_out)
message("${said}${said_out}")
if(compiled EQUAL 0)
  message(FATAL_ERROR "the window compiled")
endif()
message(FATAL_ERROR "the compiler refused the window")
