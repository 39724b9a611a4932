# Generates the sample window's fields from a copy of its form holding one fault, and compiles the
# window against them: each fault must fail the generator or the compile, and say what it is (the
# test's expression checks the message).
#   cmake -DFAULT=<misspelt|wrong-type|table-type|unnamed-row|caption> -DFORMBIN=<formbin> -DCXX=<compiler>
#         -DSOURCE_DIR=<source root> -DWORK=<scratch folder> -P Refuses.cmake
set(here ${SOURCE_DIR}/tests/tools/formbin)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/forms/tests/tools/formbin)
file(READ ${here}/Sample.form form)
file(READ ${here}/SampleButtons.formpart part)
file(READ ${here}/Sample.en captions)
if(FAULT STREQUAL "misspelt")
  string(REPLACE "onclick = ButtonClick" "onclick = ButtonClik" part "${part}")
elseif(FAULT STREQUAL "wrong-type")
  string(REPLACE "onclick = ButtonClick" "OnMouseDown = ButtonClick" part "${part}")
elseif(FAULT STREQUAL "table-type")
  string(REPLACE "OnClick = Button3Click" "OnMouseDown = Button3Click" form "${form}")
elseif(FAULT STREQUAL "unnamed-row")
  string(REPLACE "OnClick = Button3Click" "OnClick = ButtonClick" form "${form}")
elseif(FAULT STREQUAL "caption")
  string(APPEND captions "Button4 = 'Fourth'\n")
else()
  message(FATAL_ERROR "no such fault: ${FAULT}")
endif()
file(WRITE ${WORK}/Sample.form "${form}")
file(WRITE ${WORK}/SampleButtons.formpart "${part}")
file(WRITE ${WORK}/Sample.en "${captions}")
execute_process(
  COMMAND ${FORMBIN} fields ${WORK}/forms/tests/tools/formbin/Sample.form.h ${WORK} ${WORK}/Sample.form
    --captions ${WORK}/Sample.en
  RESULT_VARIABLE generated ERROR_VARIABLE said)
if(NOT generated EQUAL 0)
  message("${said}")
  message(FATAL_ERROR "the generator refused the form")
endif()
file(WRITE ${WORK}/Window.cpp "#include \"tests/tools/formbin/SampleWindow.h\"\n"
  "TSampleWindow* MakeSampleWindow() { return new TSampleWindow(nullptr); }\n")
execute_process(
  COMMAND ${CXX} -std=c++20 -fsyntax-only -I${WORK}/forms -I${SOURCE_DIR} ${WORK}/Window.cpp
  RESULT_VARIABLE compiled ERROR_VARIABLE said OUTPUT_VARIABLE said_out)
message("${said}${said_out}")
if(compiled EQUAL 0)
  message(FATAL_ERROR "the window compiled")
endif()
message(FATAL_ERROR "the compiler refused the window")
