#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Artifacts.h"
#include "tools/formbin/Fields.h"

namespace {

namespace fs = std::filesystem;

class FormFields : public ::testing::Test {
 protected:
  std::string dir = testsupport::TempDir("formfields");

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs the generator; the header's text, or what it said on failure.
  std::string Generate(std::vector<std::string> args, int* code = nullptr) {
    args.insert(args.begin(), {dir + "/Out.form.h", dir});
    ::testing::internal::CaptureStderr();
    const int rc = formtext::GenerateFields(args);
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (code) *code = rc;
    if (rc != 0) return said;
    std::ifstream in(dir + "/Out.form.h");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// The fields a generated header declares, name and class, in order: "TButton* Button1 = nullptr;".
std::vector<std::pair<std::string, std::string>> DeclaredFields(const std::string& Header) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::istringstream lines(Header);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string type, name, equals, null;
    if (words >> type >> name >> equals >> null && type.back() == '*' && equals == "=" && null == "nullptr;")
      fields.emplace_back(name, type.substr(0, type.size() - 1));
  }
  return fields;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// Another form of the same base: Button1 as in kParent, Combo of another class, no Panel1.
const char* kOther =
    "object Other: TOther\n"
    "  object Button1: TButton\n  end\n"
    "  object Combo: TEdit\n  end\n"
    "end\n";

const char* kParent =
    "object Form9: TForm9\n"
    "  OnShow = FormShow\n"
    "  object Panel1: TPanel\n"
    "    object Button1: TButton\n"
    "      Caption = 'object X: TY'\n"
    "      OnClick = Button1Click\n"
    "    end\n"
    "  end\n"
    "  object Combo: TComboBox\n"
    "    Properties.OnChange = ComboChange\n"
    "  end\n"
    "end\n";

// The fields are the window's components and its ancestors', each once, the ancestors' first as
// the reader makes them; a quoted string is no component.
TEST_F(FormFields, EveryComponentOfTheFormAndItsAncestorsIsAFieldOnce) {
  const std::string parent = Write("Parent.form", kParent);
  const std::string child = Write("Child.form",
                                  "inherited Form10: TForm10\n"
                                  "  inherited Button1: TButton\n"
                                  "    OnClick = Button1Click\n"
                                  "  end\n"
                                  "  object Edit1: TEdit\n"
                                  "    OnChange = Edit1Change\n"
                                  "  end\n"
                                  "end\n");
  EXPECT_EQ(DeclaredFields(Generate({child, parent})),
            (Fields{{"Panel1", "TPanel"}, {"Button1", "TButton"}, {"Combo", "TComboBox"}, {"Edit1", "TEdit"}}));
  int code = 0;
  const std::string said = Generate({Write("Clash.form", "object Form10: TForm10\n  object Panel1: TEdit\n  end\nend\n"),
                                     parent},
                                    &code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("Panel1 is a TEdit here and a TPanel in"), std::string::npos) << said;
}

// What the caption files may hold: rows for the window and its components, read as a form reads
// its strings; anything else fails naming the file (and the line where the reader names one).
TEST_F(FormFields, ACaptionFileHoldsOnlyCaptionsOfTheWindowsComponents) {
  const std::string form = Write("Form9.form", kParent);
  int code = 0;
  Generate({form, "--captions",
            Write("Form9.en", "// English\nForm9 = 'About'\nButton1 = 'It''s \"OK\"' +\n  #13#10'now'\n"
                              "Combo.EditLabel = 'Pick'\n")},
           &code);
  EXPECT_EQ(code, 0);
  struct Case {
    const char* captions;
    const char* said;
  } cases[] = {
      {"Button1 = 'a'\nButton2 = 'b'\n", "Form9.en:2: a caption for Button2, which Form9.form does not hold: mend the name"},
      {"Button1 'a'\n", "Form9.en: '=' expected on line 1"},
      {"Button1 = 'a'\nButton1 = 'a\n", "Form9.en: Unterminated string on line 2"},
      {"Button1 = 42\n", "Form9.en: Button1 is not a caption"},
      {"Button1.Hint = 'a'\n", "Form9.en: Button1.Hint: only a component's own caption"},
  };
  for (const Case& c : cases) {
    const std::string said = Generate({form, "--captions", Write("Form9.en", c.captions)}, &code);
    EXPECT_EQ(code, 1) << c.captions;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
  const std::string said = Generate({form, "--captions", Write("Form9.fr", "Button1 = 'a'\n")}, &code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("Form9.fr: a caption file is named"), std::string::npos) << said;
  Generate({Write("Bad.form", "object A: TA\n  Left = \nend\n")}, &code);
  EXPECT_EQ(code, 1);
}

// A window that speaks English from a ".en" keeps no Chinese text of its own without a row there,
// unless its form names the component as left Chinese on purpose; a window without a ".en", and a
// component its base holds, are not asked.
TEST_F(FormFields, ChineseTextWithoutAnEnglishRowFailsNamingFormAndComponent) {
  const std::string chinese =
      "object Form9: TForm9\n"
      "  Caption = '关于'\n"
      "  object Button1: TButton\n    Caption = 'OK'\n  end\n"
      "  object Edit1: TLabeledEdit\n    EditLabel.Caption = '名称'\n  end\n"
      "  object Label1: TLabel\n    Caption = #21517#31216\n  end\n"
      "end\n";
  struct Case {
    const char* rows;
    const char* untranslated;  // a line the form begins with
    std::vector<std::string> base;
    std::vector<std::string> refused;
  } cases[] = {
      {"Button1 = 'OK'\n", "", {}, {"Form9.form:2: Form9 has", "Form9.form:7: Edit1.EditLabel has", "Form9.form:10: Label1 has"}},
      {"Form9 = 'About'\nEdit1.EditLabel = 'Name'\n", "", {}, {"Form9.form:10: Label1 has Chinese text and no row in Form9.en: give it one there"}},
      {"Form9 = 'About'\nEdit1 = 'Name'\n", "// untranslated: Label1\n", {}, {"Form9.form:8: Edit1.EditLabel has"}},
      {"Form9 = 'About'\nEdit1.EditLabel = 'Name'\n", "// untranslated: Label1\n", {}, {}},
      {"Form9 = 'About'\nEdit1.EditLabel = 'Name'\n", "", {"Label1"}, {}},
  };
  for (const Case& c : cases) {
    const std::string form = Write("Form9.form", c.untranslated + chinese);
    std::vector<std::string> args{form, "--captions", Write("Form9.en", c.rows)};
    if (!c.base.empty()) {
      const std::string base = Write("Base.form", "object B: TB\n  object Label1: TLabel\n  end\nend\n");
      args.insert(args.end(), {"--base", form, "--base", base});
    }
    int code = 0;
    const std::string said = Generate(args, &code);
    EXPECT_EQ(code, c.refused.empty() ? 0 : 1) << c.rows << said;
    for (const auto& r : c.refused) EXPECT_NE(said.find(r), std::string::npos) << r << " not in\n" << said;
  }
  int code = 0;
  Generate({Write("Form9.form", chinese)}, &code);
  EXPECT_EQ(code, 0) << "no English captions, nothing to check";
}

// A console's fields leave to the console base what every console's form holds alike.
TEST_F(FormFields, WhatTheBaseFormsAllHoldAlikeIsLeftToTheBase) {
  const std::string form = Write("Form9.form", kParent);
  const std::string other = Write("Other.form", kOther);
  EXPECT_EQ(DeclaredFields(Generate({form, "--base", form, "--base", other, "--captions",
                                     Write("Form9.en", "Button1 = 'OK'\n")})),
            (Fields{{"Panel1", "TPanel"}, {"Combo", "TComboBox"}}));

  // The base's own fields are those, and its captions caption only them: a component one form
  // lacks, or the window's own title (each window's own file gives that), fails naming the name.
  auto common = [&](const std::string& captions, int* code) {
    std::vector<std::string> args = {dir + "/Base.form.h", dir, "TBaseFields", form, other, "--captions",
                                     Write("Base.en", captions)};
    ::testing::internal::CaptureStderr();
    *code = formtext::GenerateCommonFields(args);
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::ifstream in(dir + "/Base.form.h");
    return *code ? said : std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  int code = 0;
  EXPECT_EQ(DeclaredFields(common("Button1 = 'OK'\n", &code)), (Fields{{"Button1", "TButton"}}));
  EXPECT_EQ(code, 0);
  for (const char* row : {"Combo = 'a'\n", "Form9 = 'a'\n"}) {
    const std::string said = common(std::string("Button1 = 'OK'\n") + row, &code);
    EXPECT_EQ(code, 1) << row;
    EXPECT_NE(said.find("Base.en:2: a caption for "), std::string::npos) << said;
  }
}

// A description inheriting its base's names the base's components, which the base class holds: a
// name every base form holds is held; one that some base form lacks is checked by the compile.
TEST_F(FormFields, ANameEveryBaseFormHoldsIsNoMissingComponent) {
  const std::string form = Write("Form9.form",
                                 "inherited Form9: TForm9\n"
                                 "  object Bar1: TToolBar\n    Images = imgList\n  end\n"
                                 "end\n");
  const std::string holds = Write("Holds.form", "object B: TB\n  object imgList: TImageList\n  end\nend\n");
  const std::string lacks = Write("Lacks.form", "object C: TC\nend\n");
  const struct {
    std::vector<std::string> bases;
    bool checked;
  } cases[] = {{{}, true}, {{holds}, false}, {{holds, lacks}, true}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {form};
    for (const auto& b : c.bases) args.insert(args.end(), {"--base", b});
    int code = 0;
    Generate(args, &code);
    ASSERT_EQ(code, 0);
    std::ifstream in(dir + "/Out.form.inc");
    const std::string inc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(inc.find("VW_NOT_A_COMPONENT(TToolBar, Bar1, imgList, Images);") != std::string::npos,
              c.checked)
        << c.bases.size() << " base forms:\n" << inc;
  }
}

// The build knows when to make a header again from its dependency file: it names the description,
// every part the description includes (at any depth) and the caption file, so that a changed part
// makes the header again and an unchanged build makes nothing.
TEST_F(FormFields, TheDependencyFileNamesTheDescriptionItsPartsAndItsCaptions) {
  fs::create_directories(dir + "/parts");
  Write("parts/Inner.formpart", "object Edit1: TEdit\nend\n");
  Write("parts/Outer.formpart", "object Panel2: TPanel\n  include 'Inner.formpart'\nend\n");
  const std::string form = Write("Form9.form", "object Form9: TForm9\n  include 'parts/Outer.formpart'\nend\n");
  const std::string captions = Write("Form9.en", "Edit1 = 'Name'\n");
  const std::string header = Generate({form, "--captions", captions, "--depfile", dir + "/Out.form.h.d"});
  EXPECT_EQ(DeclaredFields(header), (Fields{{"Panel2", "TPanel"}, {"Edit1", "TEdit"}}));
  std::ifstream in(dir + "/Out.form.h.d");
  const std::string deps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(deps.rfind(dir + "/Out.form.h:", 0), 0u) << deps;
  for (const std::string& input : {form, dir + "/parts/Outer.formpart", dir + "/parts/Inner.formpart", captions})
    EXPECT_NE(deps.find(input), std::string::npos) << input << " missing from\n" << deps;
}

// A compile refusal is reported on the line that names what it refuses: each event's check stands
// on the line of the form or of the part (at any depth) that names it, the file named where it
// changes, the form's own lines taken up again after a part, whatever lines the properties run to.
TEST_F(FormFields, EachEventIsCheckedOnTheLineOfTheFileThatNamesIt) {
  fs::create_directories(dir + "/parts");
  Write("parts/Inner.formpart", "object Edit1: TEdit\n  OnChange = EditChange\nend\n");
  Write("parts/Outer.formpart",
        "object Panel2: TPanel\n  Caption = 'two'#13#10 +\n    'lines'\n  OnClick = PanelClick\n"
        "  include 'Inner.formpart'\nend\n");
  const std::string form = Write("Form9.form",
                                 "object Form9: TForm9\n  OnShow = FormShow\n  include 'parts/Outer.formpart'\n"
                                 "  object Button1: TButton\n    OnClick = PanelClick\n  end\nend\n");
  int code = 0;
  Generate({form}, &code);
  ASSERT_EQ(code, 0);
  std::ifstream in(dir + "/Out.form.inc");
  const std::string inc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string expected =
      "#line 2 \"Form9.form\"\n  VW_HANDLER(FormShow, Self, Form9, OnShow);\n"
      "#line 4 \"parts/Outer.formpart\"\n  VW_HANDLER(PanelClick, TPanel, Panel2, OnClick);\n"
      "#line 2 \"parts/Inner.formpart\"\n  VW_HANDLER(EditChange, TEdit, Edit1, OnChange);\n"
      "#line 5 \"Form9.form\"\n  VW_EVENT(PanelClick, TButton, Button1, OnClick);\n";
  EXPECT_NE(inc.find(expected), std::string::npos) << inc;

  // A line the outline does not find (the handler written on a line of its own) is reported where
  // it stands in the generated file, not on a line of the form that says something else.
  Write("Form9.form", "object Form9: TForm9\n  OnShow = FormShow\n  object Button1: TButton\n    OnClick =\n"
                      "      Button1Click\n  end\nend\n");
  Generate({form}, &code);
  ASSERT_EQ(code, 0);
  std::ifstream again(dir + "/Out.form.inc");
  std::vector<std::string> lines;
  for (std::string line; std::getline(again, line);) lines.push_back(line);
  const auto at = std::find(lines.begin(), lines.end(), "  VW_HANDLER(Button1Click, TButton, Button1, OnClick);");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at - 1), "#line " + std::to_string(at - lines.begin() + 1) + " \"" + dir + "/Out.form.inc\"");
}

// A class the window's header leaves only declared is refused first of all, on the line of the first
// component of it, naming the header that defines it: a forward declaration or a nested class of the
// same name defines nothing, and a class no header defines is named by itself. The headers found are
// dependencies, so that a class moved to another header names the new one.
TEST_F(FormFields, EachClassIsCheckedFirstOnItsFirstComponentNamingItsHeader) {
  fs::create_directories(dir + "/lib/sub");
  Write("lib/Forward.h", "class TButton;\nclass TPanel;\n");
  Write("lib/sub/Panels.h", "#pragma once\nclass TPanel final\n    : public TControl {\n  class TButton {};\n};\n");
  Write("lib/Buttons.h", "class TButton : public TControl {\n};\n");
  const std::string form = Write("Form9.form", kParent);
  int code = 0;
  Generate({form, "--classes", dir + "/lib", "--include-root", dir, "--depfile", dir + "/Out.form.h.d"}, &code);
  ASSERT_EQ(code, 0);
  std::ifstream in(dir + "/Out.form.inc");
  const std::string inc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string expected =
      "#pragma once\n\n"
      "#line 3 \"Form9.form\"\nVW_COMPONENT(TForm9Fields, TPanel, Panel1, \"\\\"lib/sub/Panels.h\\\"\")\n"
      "#line 4\nVW_COMPONENT(TForm9Fields, TButton, Button1, \"\\\"lib/Buttons.h\\\"\")\n"
      "#line 9\nVW_COMPONENT(TForm9Fields, TComboBox, Combo, \"the header of TComboBox\")\n"
      "#line 11 \"" + dir + "/Out.form.inc\"\n";
  EXPECT_NE(inc.find(expected), std::string::npos) << inc;
  std::ifstream deps(dir + "/Out.form.h.d");
  const std::string named((std::istreambuf_iterator<char>(deps)), std::istreambuf_iterator<char>());
  EXPECT_NE(named.find(dir + "/lib/sub/Panels.h"), std::string::npos) << named;
  EXPECT_NE(named.find(dir + "/lib/Buttons.h"), std::string::npos) << named;
  EXPECT_EQ(named.find("Forward.h"), std::string::npos) << named;
}

// The header is what every window's source includes: a component moved, or a line added, must not
// rebuild them. The implementation, which the window's own source alone includes, holds the form's
// line numbers its checks are reported on: a moved component leaves it alone, a line added before an
// event makes it again.
TEST_F(FormFields, TheHeaderIsRewrittenOnlyWhenANameOrClassChanges) {
  std::string placed = kParent;
  placed.insert(placed.find("      Caption"), "      Left = 16\n");
  const std::string form = Write("Form9.form", placed);
  Generate({form});
  const std::string out = dir + "/Out.form.h";
  const std::string implementation = dir + "/Out.form.inc";
  const auto old = fs::last_write_time(out) - std::chrono::hours(1);
  fs::last_write_time(out, old);
  fs::last_write_time(implementation, old);
  std::string moved = placed;
  moved.replace(moved.find("Left = 16"), 9, "Left = 40");
  Generate({Write("Form9.form", moved)});
  EXPECT_EQ(fs::last_write_time(out), old);
  EXPECT_EQ(fs::last_write_time(implementation), old);
  moved.insert(moved.find("      Caption"), "      Top = 8\n");
  Generate({Write("Form9.form", moved)});
  EXPECT_EQ(fs::last_write_time(out), old);
  EXPECT_NE(fs::last_write_time(implementation), old);
  std::string renamed = kParent;
  renamed.replace(renamed.find("Button1: TButton"), 16, "Button2: TButton");
  const std::string header = Generate({Write("Form9.form", renamed)});
  EXPECT_NE(fs::last_write_time(out), old);
  EXPECT_EQ(DeclaredFields(header), (Fields{{"Panel1", "TPanel"}, {"Button2", "TButton"}, {"Combo", "TComboBox"}}));
}

}  // namespace
