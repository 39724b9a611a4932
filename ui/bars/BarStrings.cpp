/*
 * Holds the English texts of the bar library and registers them with the shared resource string
 * repository under one product name. Each text is a TResStringRec, and dxBarStringTable pairs its
 * address with its identifier spelled out as a string. BarStringsStartup() and
 * BarStringsShutdown() share a use count: the first startup adds the product through a callback
 * that walks the table, and the shutdown that brings the count back to zero removes it. Startups
 * and shutdowns therefore need to be paired. A new text needs a record, a table row and a matching
 * dxBarStringCount.
 */
#include "ui/bars/BarStrings.h"

namespace dxBarStrs {

// Several captions occur more than once under different identifiers: "OK" and "Cancel" each have a
// lookup dialog record, a dialog record and a general one. They are registered separately, so
// changing one text leaves its twins as they were.
const TResStringRec dxSBAR_LOOKUPDIALOGCAPTION{"Select value"};
const TResStringRec dxSBAR_LOOKUPDIALOGOK{"OK"};
const TResStringRec dxSBAR_LOOKUPDIALOGCANCEL{"Cancel"};
const TResStringRec dxSBAR_DIALOGOK{"OK"};
const TResStringRec dxSBAR_DIALOGCANCEL{"Cancel"};
// Sixteen color names numbered from 0 to 15, where the number in the identifier fixes the
// position. The darker shades come first, and the bright counterpart of entries 1 to 6 sits eight
// places later: Maroon is 1 and Red is 9, Navy is 4 and Blue is 12. Reordering the texts would
// attach names to the wrong numbers.
const TResStringRec dxSBAR_COLOR_STR_0{"Black"};
const TResStringRec dxSBAR_COLOR_STR_1{"Maroon"};
const TResStringRec dxSBAR_COLOR_STR_2{"Green"};
const TResStringRec dxSBAR_COLOR_STR_3{"Olive"};
const TResStringRec dxSBAR_COLOR_STR_4{"Navy"};
const TResStringRec dxSBAR_COLOR_STR_5{"Purple"};
const TResStringRec dxSBAR_COLOR_STR_6{"Teal"};
const TResStringRec dxSBAR_COLOR_STR_7{"Gray"};
const TResStringRec dxSBAR_COLOR_STR_8{"Silver"};
const TResStringRec dxSBAR_COLOR_STR_9{"Red"};
const TResStringRec dxSBAR_COLOR_STR_10{"Lime"};
const TResStringRec dxSBAR_COLOR_STR_11{"Yellow"};
const TResStringRec dxSBAR_COLOR_STR_12{"Blue"};
const TResStringRec dxSBAR_COLOR_STR_13{"Fuchsia"};
const TResStringRec dxSBAR_COLOR_STR_14{"Aqua"};
const TResStringRec dxSBAR_COLOR_STR_15{"White"};
// The parentheses set these two entries apart from the plain color names above, since neither
// names a particular color.
const TResStringRec dxSBAR_COLORAUTOTEXT{"(automatic)"};
const TResStringRec dxSBAR_COLORCUSTOMTEXT{"(custom)"};
const TResStringRec dxSBAR_DATETODAY{"Today"};
const TResStringRec dxSBAR_DATECLEAR{"Clear"};
const TResStringRec dxSBAR_DATEDIALOGCAPTION{"Select the date"};
const TResStringRec dxSBAR_TREEVIEWDIALOGCAPTION{"Select item"};
const TResStringRec dxSBAR_IMAGEDIALOGCAPTION{"Select item"};
const TResStringRec dxSBAR_IMAGEINDEX{"Image Index"};
const TResStringRec dxSBAR_IMAGETEXT{"Text"};
// Ends in a space so that a name can follow directly. Trimming it in an edit or a translation
// would run the two words together.
const TResStringRec dxSBAR_PLACEFORCONTROL{"The place for the "};
const TResStringRec dxSBAR_CANTASSIGNCONTROL{"You cannot assign the same control to more than one TdxBarControlContainerItem."};
const TResStringRec dxSBAR_CXEDITVALUEDIALOGCAPTION{"Enter value"};
// The %s stands for the toolbar name and the quotes around it belong to the text. A replacement
// text has to keep exactly one %s, because the caller's formatting arguments are matched to the
// placeholders by position and type.
const TResStringRec dxSBAR_WANTTORESETTOOLBAR{"Are you sure you want to reset the changes made to the '%s' toolbar?"};
// Contains no placeholder, unlike the toolbar reset question before it. The three spaces before
// the final question are part of the text and separate it from the explanation without a line
// break.
const TResStringRec dxSBAR_WANTTORESETUSAGEDATA{"This will delete the record of the commands you've used in this application and restore the default set of visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you want to proceed?"};
// This message and the next two concern where a bar manager lives: one per control, owned by a
// TWinControl, and at least one available. The class names in them are literal text, so renaming a
// class does not update them.
const TResStringRec dxSBAR_BARMANAGERMORETHANONE{"A control should contain only a single TdxBarManager"};
const TResStringRec dxSBAR_BARMANAGERBADOWNER{"TdxBarManager should have TWinControl as its Owner"};
const TResStringRec dxSBAR_NOBARMANAGERS{"There are no TdxBarManagers available"};
// The singular question names its toolbar through %s, while the plural one below has no
// placeholder. They cannot be swapped without also changing the arguments passed for formatting.
const TResStringRec dxSBAR_WANTTODELETETOOLBAR{"Are you sure you want to delete the '%s' toolbar?"};
const TResStringRec dxSBAR_WANTTODELETETOOLBARS{"Are you sure you want to delete selected toolbars?"};
const TResStringRec dxSBAR_WANTTODELETECATEGORY{"Are you sure you want to delete the '%s' category?"};
// Asks about the commands inside a category, whereas the question above asks about the category
// itself. Both take the category name as their single %s.
const TResStringRec dxSBAR_WANTTOCLEARCOMMANDS{"Are you sure you want to delete all commands in the '%s' category?"};
const TResStringRec dxSBAR_RECURSIVEMENUS{"You cannot create recursive menus"};
const TResStringRec dxSBAR_COMMANDNAMECANNOTBEBLANK{"A command name cannot be blank. Please enter a name."};
// Takes the rejected name as its %s. For a toolbar called Main it reads: A toolbar named 'Main'
// already exists. Type another name.
const TResStringRec dxSBAR_TOOLBAREXISTS{"A toolbar named '%s' already exists. Type another name."};
const TResStringRec dxSBAR_RECURSIVEGROUPS{"You cannot create recursive groups"};
const TResStringRec dxSBAR_WANTTODELETECOMPLEXITEM{"One of the selected objects has several links. Do you want to delete these links?"};
// From here to the gallery message the texts give reasons why an item cannot be placed on a
// toolbar. They are complete sentences with no placeholders, so they can be shown without
// formatting.
const TResStringRec dxSBAR_CANTPLACEQUICKACCESSGROUPBUTTON{"You cannot place a group button here"};
const TResStringRec dxSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON{"The group button toolbar is not docked in the ribbon"};
const TResStringRec dxSBAR_QUICKACCESSALREADYHASGROUPBUTTON{"The quick access toolbar already has a group button for this toolbar"};
const TResStringRec dxSBAR_CANTPLACESEPARATOR{"A separator item cannot be placed on the specified toolbar"};
const TResStringRec dxSBAR_CANTPLACERIBBONGALLERY{"You cannot place a gallery here"};
// The merge messages come in two forms. Those up to the one about toolbars of the specified bar
// manager having merged toolbars are fixed sentences; the three after it name the toolbars through
// %s.
const TResStringRec dxSBAR_CANTMERGEBARMANAGER{"You cannot merge with the specified bar manager"};
const TResStringRec dxSBAR_CANTMERGETOOLBAR{"You cannot merge with the specified toolbar"};
const TResStringRec dxSBAR_CANTMERGEWITHMERGEDTOOLBAR{"You cannot merge a toolbar with a toolbar that is already merged"};
const TResStringRec dxSBAR_CANTUNMERGETOOLBAR{"You cannot unmerge the specified toolbar"};
const TResStringRec dxSBAR_ONEOFTOOLBARSALREADYMERGED{"One of the toolbars of the specified bar manager is already merged"};
const TResStringRec dxSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS{"One of the toolbars of the specified bar manager has merged toolbars"};
const TResStringRec dxSBAR_TOOLBARHASMERGEDTOOLBARS{"The '%s' toolbar has merged toolbars"};
// Has two %s placeholders that are filled in order. With Main and Edit it reads: The 'Main'
// toolbar is already merged with the 'Edit' toolbar. A translation that reverses the word order
// would also reverse which toolbar is said to be merged, unless it uses positional specifiers that
// the formatter supports. The next text follows the same rule.
const TResStringRec dxSBAR_TOOLBARSALREADYMERGED{"The '%s' toolbar is already merged with the '%s' toolbar"};
const TResStringRec dxSBAR_TOOLBARSARENOTMERGED{"The '%s' toolbar is not merged with the '%s' toolbar"};
// Starts a run of default names for newly created things. They carry no ampersand, so they can
// serve as plain names as well as captions.
const TResStringRec dxSBAR_DEFAULTCATEGORYNAME{"Default"};
const TResStringRec dxSBAR_NEWBUTTONCAPTION{"New Button"};
const TResStringRec dxSBAR_NEWITEMCAPTION{"New Item"};
const TResStringRec dxSBAR_NEWRIBBONGALLERYITEMCAPTION{"New Gallery"};
const TResStringRec dxSBAR_NEWSEPARATORCAPTION{"New Separator"};
const TResStringRec dxSBAR_NEWSUBITEMCAPTION{"New SubItem"};
// In Windows menus and labels an ampersand underlines the next character and makes it the access
// key. The seven Add captions use S, B, L, P, I, C and G, all different, which is why Separator is
// marked at its p and not at its S. Keep the letters distinct when changing a caption.
const TResStringRec dxSBAR_CP_ADDSUBITEM{"Add &SubItem"};
const TResStringRec dxSBAR_CP_ADDBUTTON{"Add &Button"};
const TResStringRec dxSBAR_CP_ADDLARGEBUTTON{"Add &LargeButton"};
const TResStringRec dxSBAR_CP_ADDSEPARATOR{"Add Se&parator"};
const TResStringRec dxSBAR_CP_ADDDXITEM{"Add &Item"};
const TResStringRec dxSBAR_CP_ADDCXITEM{"Add &cxEditItem"};
const TResStringRec dxSBAR_CP_ADDGROUPBUTTON{"Add &Group Button"};
const TResStringRec dxSBAR_CP_DELETEITEM{"Delete Item"};
const TResStringRec dxSBAR_CP_DELETELINK{"Delete Link"};
// The marked captions from here to the recently used entry use R, D, N, C, U, T, O, A, G, V and M,
// with no letter repeated. That explains the odd positions: Default Style is marked at u because D
// belongs to Delete, and the second Text Only entry at O because T belongs to the first.
const TResStringRec dxSBAR_CP_RESET{"&Reset"};
const TResStringRec dxSBAR_CP_DELETE{"&Delete"};
const TResStringRec dxSBAR_CP_NAME{"&Name:"};
const TResStringRec dxSBAR_CP_CAPTION{"&Caption:"};
const TResStringRec dxSBAR_CP_BUTTONPAINTSTYLEMENU{"Button Paint Style"};
const TResStringRec dxSBAR_CP_DEFAULTSTYLE{"Defa&ult Style"};
const TResStringRec dxSBAR_CP_TEXTONLYALWAYS{"&Text Only (Always)"};
const TResStringRec dxSBAR_CP_TEXTONLYINMENUS{"Text &Only (in Menus)"};
const TResStringRec dxSBAR_CP_IMAGEANDTEXT{"Image &and Text"};
const TResStringRec dxSBAR_CP_BEGINAGROUP{"Begin a &Group"};
const TResStringRec dxSBAR_CP_VISIBLE{"&Visible"};
const TResStringRec dxSBAR_CP_MOSTRECENTLYUSED{"&Most Recently Used"};
// From here to the ungroup entry the captions have no access key, so there is no letter to keep
// distinct among them.
const TResStringRec dxSBAR_CP_DISTRIBUTED{"Distributed"};
const TResStringRec dxSBAR_CP_POSITIONMENU{"Position"};
const TResStringRec dxSBAR_CP_VIEWLEVELSMENU{"View Levels"};
const TResStringRec dxSBAR_CP_ALLVIEWLEVELS{"All"};
// The leading space is needed because this is a suffix: appended to a level name such as Large, it
// gives "Large ONLY". Without it the words would join.
const TResStringRec dxSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX{" ONLY"};
const TResStringRec dxSBAR_CP_BUTTONGROUPMENU{"Button Group"};
const TResStringRec dxSBAR_CP_BUTTONGROUP{"Group"};
const TResStringRec dxSBAR_CP_BUTTONUNGROUP{"Ungroup"};
// The general editor captions carry no ampersand, unlike the similar entries for the context menu
// and the Toolbars page. By Windows convention, the trailing dots announce that the command asks
// for more input before it acts.
const TResStringRec dxSBAR_ADDEX{"Add..."};
const TResStringRec dxSBAR_RENAMEEX{"Rename..."};
const TResStringRec dxSBAR_DELETE{"Delete"};
const TResStringRec dxSBAR_CLEAR{"Clear"};
const TResStringRec dxSBAR_VISIBLE{"Visible"};
const TResStringRec dxSBAR_OK{"OK"};
const TResStringRec dxSBAR_CANCEL{"Cancel"};
const TResStringRec dxSBAR_SUBMENUEDITOR{"SubMenu Editor..."};
// Same words as the record above but without the dots: that one suits a command that opens the
// editor, this one the title of the editor itself.
const TResStringRec dxSBAR_SUBMENUEDITORCAPTION{"SubMenu Editor"};
const TResStringRec dxSBAR_INSERTEX{"Insert..."};
const TResStringRec dxSBAR_MOVEUP{"Move Up"};
const TResStringRec dxSBAR_MOVEDOWN{"Move Down"};
const TResStringRec dxSBAR_POPUPMENUEDITOR{"PopupMenu Editor..."};
// The spaces on both sides are part of the three page captions and widen the tabs around the
// words.
const TResStringRec dxSBAR_TABSHEET1{" Toolbars "};
const TResStringRec dxSBAR_TABSHEET2{" Commands "};
const TResStringRec dxSBAR_TABSHEET3{" Options "};
// This label and the four button captions after it use A, N, E, D and R as access keys. Rename is
// marked at its e because R is taken by Reset.
const TResStringRec dxSBAR_TOOLBARS{"Toolb&ars:"};
const TResStringRec dxSBAR_TNEW{"&New..."};
const TResStringRec dxSBAR_TRENAME{"R&ename..."};
const TResStringRec dxSBAR_TDELETE{"&Delete"};
const TResStringRec dxSBAR_TRESET{"&Reset..."};
const TResStringRec dxSBAR_CLOSE{"Close"};
const TResStringRec dxSBAR_CAPTION{"Customize"};
const TResStringRec dxSBAR_CATEGORIES{"Cate&gories:"};
const TResStringRec dxSBAR_COMMANDS{"Comman&ds:"};
// The two trailing spaces are intentional content, also found in the "Personalized Menus and
// Toolbars" and "Other" headings further down. They leave a gap after the words, so a cleanup of
// whitespace would change the look.
const TResStringRec dxSBAR_DESCRIPTION{"Description  "};
const TResStringRec dxSBAR_MDIMINIMIZE{"Minimize Window"};
const TResStringRec dxSBAR_MDIRESTORE{"Restore Window"};
const TResStringRec dxSBAR_MDICLOSE{"Close Window"};
const TResStringRec dxSBAR_CUSTOMIZE{"&Customize..."};
const TResStringRec dxSBAR_ADDREMOVEBUTTONS{"&Add or Remove Buttons"};
const TResStringRec dxSBAR_MOREBUTTONS{"More Buttons"};
const TResStringRec dxSBAR_RESETTOOLBAR{"&Reset Toolbar"};
// The shortcut is only words here. If the key handling changes, this text has to be edited by hand
// to stay true.
const TResStringRec dxSBAR_EXPAND{"Expand (Ctrl-Down)"};
const TResStringRec dxSBAR_DRAGTOMAKEMENUFLOAT{"Drag to make this menu float"};
const TResStringRec dxSBAR_MORECOMMANDS{"&More Commands..."};
// This caption and the next differ in a single word and share the access key S, which suits a pair
// where one replaces the other. Showing both in one menu would make S ambiguous.
const TResStringRec dxSBAR_SHOWBELOWRIBBON{"&Show Quick Access Toolbar Below the Ribbon"};
const TResStringRec dxSBAR_SHOWABOVERIBBON{"&Show Quick Access Toolbar Above the Ribbon"};
const TResStringRec dxSBAR_MINIMIZERIBBON{"Mi&nimize the Ribbon"};
const TResStringRec dxSBAR_ADDTOQAT{"&Add to Quick Access Toolbar"};
// The access key is set by the leading ampersand, ahead of the inserted name. With Paste the
// result is "&Add Paste to Quick Access Toolbar", shown with the A underlined. The shorter caption
// above needs no formatting.
const TResStringRec dxSBAR_ADDTOQATITEMNAME{"&Add %s to Quick Access Toolbar"};
const TResStringRec dxSBAR_REMOVEFROMQAT{"&Remove from Quick Access Toolbar"};
const TResStringRec dxSBAR_CUSTOMIZEQAT{"Customize Quick Access Toolbar"};
const TResStringRec dxSBAR_ADDGALLERYNAME{"Gallery"};
const TResStringRec dxSBAR_SHOWALLGALLERYGROUPS{"Show all groups"};
const TResStringRec dxSBAR_HIDEALLGALLERYGROUPS{"Hide all groups"};
const TResStringRec dxSBAR_CLEARGALLERYFILTER{"Clear filter"};
const TResStringRec dxSBAR_GALLERYEMPTYFILTERCAPTION{"<empty>"};
// Ends in a space so that something can be appended to form a toolbar name: with 1 the result is
// "Custom 1".
const TResStringRec dxSBAR_TOOLBARNEWNAME{"Custom "};
const TResStringRec dxSBAR_CATEGORYADD{"Add Category"};
const TResStringRec dxSBAR_CATEGORYINSERT{"Insert Category"};
const TResStringRec dxSBAR_CATEGORYRENAME{"Rename Category"};
const TResStringRec dxSBAR_TOOLBARADD{"Add Toolbar"};
const TResStringRec dxSBAR_TOOLBARRENAME{"Rename Toolbar"};
// Both name labels have their own access key, C here and T for the toolbar label, and include the
// colon in the text. Code that shows them should not add another.
const TResStringRec dxSBAR_CATEGORYNAME{"&Category name:"};
const TResStringRec dxSBAR_TOOLBARNAME{"&Toolbar name:"};
const TResStringRec dxSBAR_CUSTOMIZINGFORM{"Customization Form..."};
const TResStringRec dxSBAR_MODIFY{"... modify"};
const TResStringRec dxSBAR_PERSMENUSANDTOOLBARS{"Personalized Menus and Toolbars  "};
// The marked option captions from here to the menu animations label use N, U, R, L, T, H and M
// without repeating any. Menus is marked at its n because M goes to the animations label, and
// shortcut at its h.
const TResStringRec dxSBAR_MENUSSHOWRECENTITEMS{"Me&nus show recently used commands first"};
const TResStringRec dxSBAR_SHOWFULLMENUSAFTERDELAY{"Show f&ull menus after a short delay"};
const TResStringRec dxSBAR_RESETUSAGEDATA{"&Reset my usage data"};
const TResStringRec dxSBAR_OTHEROPTIONS{"Other  "};
const TResStringRec dxSBAR_LARGEICONS{"&Large icons"};
const TResStringRec dxSBAR_HINTOPT1{"Show Tool&Tips on toolbars"};
const TResStringRec dxSBAR_HINTOPT2{"Show s&hortcut keys in ToolTips"};
const TResStringRec dxSBAR_MENUANIMATIONS{"&Menu animations:"};
// The animation names are numbered from 1 to 5, not from 0 like the color names, so code that maps
// a zero-based index onto them has to add one. The first is in parentheses because it means no
// animation.
const TResStringRec dxSBAR_MENUANIM1{"(None)"};
const TResStringRec dxSBAR_MENUANIM2{"Random"};
const TResStringRec dxSBAR_MENUANIM3{"Unfold"};
const TResStringRec dxSBAR_MENUANIM4{"Slide"};
const TResStringRec dxSBAR_MENUANIM5{"Fade"};
const TResStringRec dxSBAR_CANTFINDBARMANAGERFORSTATUSBAR{"A bar manager cannot be found for the status bar"};
const TResStringRec dxSBAR_BUTTONDEFAULTACTIONDESCRIPTION{"Press"};
// The only record here whose identifier lacks the dxSBAR_ prefix. Its table row uses the same bare
// name, so a search by prefix would miss it.
const TResStringRec SBlob{"(Blob)"};
// The %s opens the sentence, so the inserted name has to read well as its subject.
const TResStringRec dxSBAR_GDIPLUSNEEDED{"%s requires the Microsoft GDI+ library to be installed"};
// The ribbon messages mirror those for the bar manager: one instance per control and a required
// owner type. The ribbon also has a requirement on its parent, with a separate text, so the two
// failures can be told apart.
const TResStringRec dxSBAR_RIBBONMORETHANONE{"A control should contain only a single TdxRibbon"};
const TResStringRec dxSBAR_RIBBONBADOWNER{"TdxRibbon should have TCustomForm as its Owner"};
const TResStringRec dxSBAR_RIBBONBADPARENT{"TdxRibbon should have TCustomForm as its Parent"};
const TResStringRec dxSBAR_RIBBONADDTAB{"Add Tab"};
const TResStringRec dxSBAR_RIBBONDELETETAB{"Delete Tab"};
const TResStringRec dxSBAR_RIBBONADDEMPTYGROUP{"Add Empty Group"};
const TResStringRec dxSBAR_RIBBONADDGROUPWITHTOOLBAR{"Add Group With Toolbar"};
const TResStringRec dxSBAR_RIBBONDELETEGROUP{"Delete Group"};
// Names for accessibility clients such as screen readers, which speak them, so they are plain
// words without ampersands or padding.
const TResStringRec dxSBAR_ACCESSIBILITY_RIBBONNAME{"Ribbon"};
const TResStringRec dxSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME{"Ribbon Tabs"};

}  // namespace dxBarStrs

using namespace dxBarStrs;

// Serves as the key for both AddProduct() and RemoveProduct(). Sharing one constant keeps them in
// step; a different spelling in either place would leave the product registered after shutdown.
const char* const dxBarProductName = "Bars Library";

// Has one row for each of the 182 records above, in the same order. The string in a row is the
// identifier passed to the repository, and the pointer leads to the record, so a wrong pairing
// still compiles but registers a text under another name. If dxBarStringCount were below the
// number of rows, the array would not compile; if it were above, the extra rows would be
// initialized from empty braces and still be handed to RecordResString(). A record without a row
// compiles too, but is not registered.
const TdxBarStringEntry dxBarStringTable[dxBarStringCount] = {
    {"dxSBAR_LOOKUPDIALOGCAPTION", &dxSBAR_LOOKUPDIALOGCAPTION},
    {"dxSBAR_LOOKUPDIALOGOK", &dxSBAR_LOOKUPDIALOGOK},
    {"dxSBAR_LOOKUPDIALOGCANCEL", &dxSBAR_LOOKUPDIALOGCANCEL},
    {"dxSBAR_DIALOGOK", &dxSBAR_DIALOGOK},
    {"dxSBAR_DIALOGCANCEL", &dxSBAR_DIALOGCANCEL},
    {"dxSBAR_COLOR_STR_0", &dxSBAR_COLOR_STR_0},
    {"dxSBAR_COLOR_STR_1", &dxSBAR_COLOR_STR_1},
    {"dxSBAR_COLOR_STR_2", &dxSBAR_COLOR_STR_2},
    {"dxSBAR_COLOR_STR_3", &dxSBAR_COLOR_STR_3},
    {"dxSBAR_COLOR_STR_4", &dxSBAR_COLOR_STR_4},
    {"dxSBAR_COLOR_STR_5", &dxSBAR_COLOR_STR_5},
    {"dxSBAR_COLOR_STR_6", &dxSBAR_COLOR_STR_6},
    {"dxSBAR_COLOR_STR_7", &dxSBAR_COLOR_STR_7},
    {"dxSBAR_COLOR_STR_8", &dxSBAR_COLOR_STR_8},
    {"dxSBAR_COLOR_STR_9", &dxSBAR_COLOR_STR_9},
    {"dxSBAR_COLOR_STR_10", &dxSBAR_COLOR_STR_10},
    {"dxSBAR_COLOR_STR_11", &dxSBAR_COLOR_STR_11},
    {"dxSBAR_COLOR_STR_12", &dxSBAR_COLOR_STR_12},
    {"dxSBAR_COLOR_STR_13", &dxSBAR_COLOR_STR_13},
    {"dxSBAR_COLOR_STR_14", &dxSBAR_COLOR_STR_14},
    {"dxSBAR_COLOR_STR_15", &dxSBAR_COLOR_STR_15},
    {"dxSBAR_COLORAUTOTEXT", &dxSBAR_COLORAUTOTEXT},
    {"dxSBAR_COLORCUSTOMTEXT", &dxSBAR_COLORCUSTOMTEXT},
    {"dxSBAR_DATETODAY", &dxSBAR_DATETODAY},
    {"dxSBAR_DATECLEAR", &dxSBAR_DATECLEAR},
    {"dxSBAR_DATEDIALOGCAPTION", &dxSBAR_DATEDIALOGCAPTION},
    {"dxSBAR_TREEVIEWDIALOGCAPTION", &dxSBAR_TREEVIEWDIALOGCAPTION},
    {"dxSBAR_IMAGEDIALOGCAPTION", &dxSBAR_IMAGEDIALOGCAPTION},
    {"dxSBAR_IMAGEINDEX", &dxSBAR_IMAGEINDEX},
    {"dxSBAR_IMAGETEXT", &dxSBAR_IMAGETEXT},
    {"dxSBAR_PLACEFORCONTROL", &dxSBAR_PLACEFORCONTROL},
    {"dxSBAR_CANTASSIGNCONTROL", &dxSBAR_CANTASSIGNCONTROL},
    {"dxSBAR_CXEDITVALUEDIALOGCAPTION", &dxSBAR_CXEDITVALUEDIALOGCAPTION},
    {"dxSBAR_WANTTORESETTOOLBAR", &dxSBAR_WANTTORESETTOOLBAR},
    {"dxSBAR_WANTTORESETUSAGEDATA", &dxSBAR_WANTTORESETUSAGEDATA},
    {"dxSBAR_BARMANAGERMORETHANONE", &dxSBAR_BARMANAGERMORETHANONE},
    {"dxSBAR_BARMANAGERBADOWNER", &dxSBAR_BARMANAGERBADOWNER},
    {"dxSBAR_NOBARMANAGERS", &dxSBAR_NOBARMANAGERS},
    {"dxSBAR_WANTTODELETETOOLBAR", &dxSBAR_WANTTODELETETOOLBAR},
    {"dxSBAR_WANTTODELETETOOLBARS", &dxSBAR_WANTTODELETETOOLBARS},
    {"dxSBAR_WANTTODELETECATEGORY", &dxSBAR_WANTTODELETECATEGORY},
    {"dxSBAR_WANTTOCLEARCOMMANDS", &dxSBAR_WANTTOCLEARCOMMANDS},
    {"dxSBAR_RECURSIVEMENUS", &dxSBAR_RECURSIVEMENUS},
    {"dxSBAR_COMMANDNAMECANNOTBEBLANK", &dxSBAR_COMMANDNAMECANNOTBEBLANK},
    {"dxSBAR_TOOLBAREXISTS", &dxSBAR_TOOLBAREXISTS},
    {"dxSBAR_RECURSIVEGROUPS", &dxSBAR_RECURSIVEGROUPS},
    {"dxSBAR_WANTTODELETECOMPLEXITEM", &dxSBAR_WANTTODELETECOMPLEXITEM},
    {"dxSBAR_CANTPLACEQUICKACCESSGROUPBUTTON", &dxSBAR_CANTPLACEQUICKACCESSGROUPBUTTON},
    {"dxSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON", &dxSBAR_QUICKACCESSGROUPBUTTONTOOLBARNOTDOCKEDINRIBBON},
    {"dxSBAR_QUICKACCESSALREADYHASGROUPBUTTON", &dxSBAR_QUICKACCESSALREADYHASGROUPBUTTON},
    {"dxSBAR_CANTPLACESEPARATOR", &dxSBAR_CANTPLACESEPARATOR},
    {"dxSBAR_CANTPLACERIBBONGALLERY", &dxSBAR_CANTPLACERIBBONGALLERY},
    {"dxSBAR_CANTMERGEBARMANAGER", &dxSBAR_CANTMERGEBARMANAGER},
    {"dxSBAR_CANTMERGETOOLBAR", &dxSBAR_CANTMERGETOOLBAR},
    {"dxSBAR_CANTMERGEWITHMERGEDTOOLBAR", &dxSBAR_CANTMERGEWITHMERGEDTOOLBAR},
    {"dxSBAR_CANTUNMERGETOOLBAR", &dxSBAR_CANTUNMERGETOOLBAR},
    {"dxSBAR_ONEOFTOOLBARSALREADYMERGED", &dxSBAR_ONEOFTOOLBARSALREADYMERGED},
    {"dxSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS", &dxSBAR_ONEOFTOOLBARSHASMERGEDTOOLBARS},
    {"dxSBAR_TOOLBARHASMERGEDTOOLBARS", &dxSBAR_TOOLBARHASMERGEDTOOLBARS},
    {"dxSBAR_TOOLBARSALREADYMERGED", &dxSBAR_TOOLBARSALREADYMERGED},
    {"dxSBAR_TOOLBARSARENOTMERGED", &dxSBAR_TOOLBARSARENOTMERGED},
    {"dxSBAR_DEFAULTCATEGORYNAME", &dxSBAR_DEFAULTCATEGORYNAME},
    {"dxSBAR_NEWBUTTONCAPTION", &dxSBAR_NEWBUTTONCAPTION},
    {"dxSBAR_NEWITEMCAPTION", &dxSBAR_NEWITEMCAPTION},
    {"dxSBAR_NEWRIBBONGALLERYITEMCAPTION", &dxSBAR_NEWRIBBONGALLERYITEMCAPTION},
    {"dxSBAR_NEWSEPARATORCAPTION", &dxSBAR_NEWSEPARATORCAPTION},
    {"dxSBAR_NEWSUBITEMCAPTION", &dxSBAR_NEWSUBITEMCAPTION},
    {"dxSBAR_CP_ADDSUBITEM", &dxSBAR_CP_ADDSUBITEM},
    {"dxSBAR_CP_ADDBUTTON", &dxSBAR_CP_ADDBUTTON},
    {"dxSBAR_CP_ADDLARGEBUTTON", &dxSBAR_CP_ADDLARGEBUTTON},
    {"dxSBAR_CP_ADDSEPARATOR", &dxSBAR_CP_ADDSEPARATOR},
    {"dxSBAR_CP_ADDDXITEM", &dxSBAR_CP_ADDDXITEM},
    {"dxSBAR_CP_ADDCXITEM", &dxSBAR_CP_ADDCXITEM},
    {"dxSBAR_CP_ADDGROUPBUTTON", &dxSBAR_CP_ADDGROUPBUTTON},
    {"dxSBAR_CP_DELETEITEM", &dxSBAR_CP_DELETEITEM},
    {"dxSBAR_CP_DELETELINK", &dxSBAR_CP_DELETELINK},
    {"dxSBAR_CP_RESET", &dxSBAR_CP_RESET},
    {"dxSBAR_CP_DELETE", &dxSBAR_CP_DELETE},
    {"dxSBAR_CP_NAME", &dxSBAR_CP_NAME},
    {"dxSBAR_CP_CAPTION", &dxSBAR_CP_CAPTION},
    {"dxSBAR_CP_BUTTONPAINTSTYLEMENU", &dxSBAR_CP_BUTTONPAINTSTYLEMENU},
    {"dxSBAR_CP_DEFAULTSTYLE", &dxSBAR_CP_DEFAULTSTYLE},
    {"dxSBAR_CP_TEXTONLYALWAYS", &dxSBAR_CP_TEXTONLYALWAYS},
    {"dxSBAR_CP_TEXTONLYINMENUS", &dxSBAR_CP_TEXTONLYINMENUS},
    {"dxSBAR_CP_IMAGEANDTEXT", &dxSBAR_CP_IMAGEANDTEXT},
    {"dxSBAR_CP_BEGINAGROUP", &dxSBAR_CP_BEGINAGROUP},
    {"dxSBAR_CP_VISIBLE", &dxSBAR_CP_VISIBLE},
    {"dxSBAR_CP_MOSTRECENTLYUSED", &dxSBAR_CP_MOSTRECENTLYUSED},
    {"dxSBAR_CP_DISTRIBUTED", &dxSBAR_CP_DISTRIBUTED},
    {"dxSBAR_CP_POSITIONMENU", &dxSBAR_CP_POSITIONMENU},
    {"dxSBAR_CP_VIEWLEVELSMENU", &dxSBAR_CP_VIEWLEVELSMENU},
    {"dxSBAR_CP_ALLVIEWLEVELS", &dxSBAR_CP_ALLVIEWLEVELS},
    {"dxSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX", &dxSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX},
    {"dxSBAR_CP_BUTTONGROUPMENU", &dxSBAR_CP_BUTTONGROUPMENU},
    {"dxSBAR_CP_BUTTONGROUP", &dxSBAR_CP_BUTTONGROUP},
    {"dxSBAR_CP_BUTTONUNGROUP", &dxSBAR_CP_BUTTONUNGROUP},
    {"dxSBAR_ADDEX", &dxSBAR_ADDEX},
    {"dxSBAR_RENAMEEX", &dxSBAR_RENAMEEX},
    {"dxSBAR_DELETE", &dxSBAR_DELETE},
    {"dxSBAR_CLEAR", &dxSBAR_CLEAR},
    {"dxSBAR_VISIBLE", &dxSBAR_VISIBLE},
    {"dxSBAR_OK", &dxSBAR_OK},
    {"dxSBAR_CANCEL", &dxSBAR_CANCEL},
    {"dxSBAR_SUBMENUEDITOR", &dxSBAR_SUBMENUEDITOR},
    {"dxSBAR_SUBMENUEDITORCAPTION", &dxSBAR_SUBMENUEDITORCAPTION},
    {"dxSBAR_INSERTEX", &dxSBAR_INSERTEX},
    {"dxSBAR_MOVEUP", &dxSBAR_MOVEUP},
    {"dxSBAR_MOVEDOWN", &dxSBAR_MOVEDOWN},
    {"dxSBAR_POPUPMENUEDITOR", &dxSBAR_POPUPMENUEDITOR},
    {"dxSBAR_TABSHEET1", &dxSBAR_TABSHEET1},
    {"dxSBAR_TABSHEET2", &dxSBAR_TABSHEET2},
    {"dxSBAR_TABSHEET3", &dxSBAR_TABSHEET3},
    {"dxSBAR_TOOLBARS", &dxSBAR_TOOLBARS},
    {"dxSBAR_TNEW", &dxSBAR_TNEW},
    {"dxSBAR_TRENAME", &dxSBAR_TRENAME},
    {"dxSBAR_TDELETE", &dxSBAR_TDELETE},
    {"dxSBAR_TRESET", &dxSBAR_TRESET},
    {"dxSBAR_CLOSE", &dxSBAR_CLOSE},
    {"dxSBAR_CAPTION", &dxSBAR_CAPTION},
    {"dxSBAR_CATEGORIES", &dxSBAR_CATEGORIES},
    {"dxSBAR_COMMANDS", &dxSBAR_COMMANDS},
    {"dxSBAR_DESCRIPTION", &dxSBAR_DESCRIPTION},
    {"dxSBAR_MDIMINIMIZE", &dxSBAR_MDIMINIMIZE},
    {"dxSBAR_MDIRESTORE", &dxSBAR_MDIRESTORE},
    {"dxSBAR_MDICLOSE", &dxSBAR_MDICLOSE},
    {"dxSBAR_CUSTOMIZE", &dxSBAR_CUSTOMIZE},
    {"dxSBAR_ADDREMOVEBUTTONS", &dxSBAR_ADDREMOVEBUTTONS},
    {"dxSBAR_MOREBUTTONS", &dxSBAR_MOREBUTTONS},
    {"dxSBAR_RESETTOOLBAR", &dxSBAR_RESETTOOLBAR},
    {"dxSBAR_EXPAND", &dxSBAR_EXPAND},
    {"dxSBAR_DRAGTOMAKEMENUFLOAT", &dxSBAR_DRAGTOMAKEMENUFLOAT},
    {"dxSBAR_MORECOMMANDS", &dxSBAR_MORECOMMANDS},
    {"dxSBAR_SHOWBELOWRIBBON", &dxSBAR_SHOWBELOWRIBBON},
    {"dxSBAR_SHOWABOVERIBBON", &dxSBAR_SHOWABOVERIBBON},
    {"dxSBAR_MINIMIZERIBBON", &dxSBAR_MINIMIZERIBBON},
    {"dxSBAR_ADDTOQAT", &dxSBAR_ADDTOQAT},
    {"dxSBAR_ADDTOQATITEMNAME", &dxSBAR_ADDTOQATITEMNAME},
    {"dxSBAR_REMOVEFROMQAT", &dxSBAR_REMOVEFROMQAT},
    {"dxSBAR_CUSTOMIZEQAT", &dxSBAR_CUSTOMIZEQAT},
    {"dxSBAR_ADDGALLERYNAME", &dxSBAR_ADDGALLERYNAME},
    {"dxSBAR_SHOWALLGALLERYGROUPS", &dxSBAR_SHOWALLGALLERYGROUPS},
    {"dxSBAR_HIDEALLGALLERYGROUPS", &dxSBAR_HIDEALLGALLERYGROUPS},
    {"dxSBAR_CLEARGALLERYFILTER", &dxSBAR_CLEARGALLERYFILTER},
    {"dxSBAR_GALLERYEMPTYFILTERCAPTION", &dxSBAR_GALLERYEMPTYFILTERCAPTION},
    {"dxSBAR_TOOLBARNEWNAME", &dxSBAR_TOOLBARNEWNAME},
    {"dxSBAR_CATEGORYADD", &dxSBAR_CATEGORYADD},
    {"dxSBAR_CATEGORYINSERT", &dxSBAR_CATEGORYINSERT},
    {"dxSBAR_CATEGORYRENAME", &dxSBAR_CATEGORYRENAME},
    {"dxSBAR_TOOLBARADD", &dxSBAR_TOOLBARADD},
    {"dxSBAR_TOOLBARRENAME", &dxSBAR_TOOLBARRENAME},
    {"dxSBAR_CATEGORYNAME", &dxSBAR_CATEGORYNAME},
    {"dxSBAR_TOOLBARNAME", &dxSBAR_TOOLBARNAME},
    {"dxSBAR_CUSTOMIZINGFORM", &dxSBAR_CUSTOMIZINGFORM},
    {"dxSBAR_MODIFY", &dxSBAR_MODIFY},
    {"dxSBAR_PERSMENUSANDTOOLBARS", &dxSBAR_PERSMENUSANDTOOLBARS},
    {"dxSBAR_MENUSSHOWRECENTITEMS", &dxSBAR_MENUSSHOWRECENTITEMS},
    {"dxSBAR_SHOWFULLMENUSAFTERDELAY", &dxSBAR_SHOWFULLMENUSAFTERDELAY},
    {"dxSBAR_RESETUSAGEDATA", &dxSBAR_RESETUSAGEDATA},
    {"dxSBAR_OTHEROPTIONS", &dxSBAR_OTHEROPTIONS},
    {"dxSBAR_LARGEICONS", &dxSBAR_LARGEICONS},
    {"dxSBAR_HINTOPT1", &dxSBAR_HINTOPT1},
    {"dxSBAR_HINTOPT2", &dxSBAR_HINTOPT2},
    {"dxSBAR_MENUANIMATIONS", &dxSBAR_MENUANIMATIONS},
    {"dxSBAR_MENUANIM1", &dxSBAR_MENUANIM1},
    {"dxSBAR_MENUANIM2", &dxSBAR_MENUANIM2},
    {"dxSBAR_MENUANIM3", &dxSBAR_MENUANIM3},
    {"dxSBAR_MENUANIM4", &dxSBAR_MENUANIM4},
    {"dxSBAR_MENUANIM5", &dxSBAR_MENUANIM5},
    {"dxSBAR_CANTFINDBARMANAGERFORSTATUSBAR", &dxSBAR_CANTFINDBARMANAGERFORSTATUSBAR},
    {"dxSBAR_BUTTONDEFAULTACTIONDESCRIPTION", &dxSBAR_BUTTONDEFAULTACTIONDESCRIPTION},
    {"SBlob", &SBlob},
    {"dxSBAR_GDIPLUSNEEDED", &dxSBAR_GDIPLUSNEEDED},
    {"dxSBAR_RIBBONMORETHANONE", &dxSBAR_RIBBONMORETHANONE},
    {"dxSBAR_RIBBONBADOWNER", &dxSBAR_RIBBONBADOWNER},
    {"dxSBAR_RIBBONBADPARENT", &dxSBAR_RIBBONBADPARENT},
    {"dxSBAR_RIBBONADDTAB", &dxSBAR_RIBBONADDTAB},
    {"dxSBAR_RIBBONDELETETAB", &dxSBAR_RIBBONDELETETAB},
    {"dxSBAR_RIBBONADDEMPTYGROUP", &dxSBAR_RIBBONADDEMPTYGROUP},
    {"dxSBAR_RIBBONADDGROUPWITHTOOLBAR", &dxSBAR_RIBBONADDGROUPWITHTOOLBAR},
    {"dxSBAR_RIBBONDELETEGROUP", &dxSBAR_RIBBONDELETEGROUP},
    {"dxSBAR_ACCESSIBILITY_RIBBONNAME", &dxSBAR_ACCESSIBILITY_RIBBONNAME},
    {"dxSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME", &dxSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME},
};

namespace {
// Number of startups not yet matched by a shutdown; it does not go below zero. It is a plain int
// without a lock, so startup and shutdown calls must not run at the same time.
int gStringsUsers = 0;
}  // namespace

// Registers the strings on the first call and only counts on later ones, so several users can each
// call it without adding the product twice. After the count has returned to zero, the next call
// registers the strings again.
void BarStringsStartup() {
  // The postfix increment tests the old value but always stores the new one. On the first call it
  // compares 0, goes on and leaves 1; on the second it compares 1, returns and leaves 2.
  if (gStringsUsers++ > 0) return;
  // A null repository means there is nowhere to register, and the step is skipped. The count has
  // already risen by then, so the matching shutdown is still due.
  if (TdxResourceStringsRepository* repository = GetResourceStringsRepository())
    repository->AddProduct(dxBarProductName, [](TdxProductResourceStrings* Product) {
      // The callback captures nothing and reads only the table, which has static storage, so it
      // does not depend on any local of the startup call whenever the repository chooses to run
      // it. The repository receives the address of each record, not its text.
      for (const TdxBarStringEntry& entry : dxBarStringTable) Product->RecordResString(entry.Identifier, entry.ResString);
    });
}

// Gives up one use and removes the product when the last one ends. With two startups, the first
// shutdown lowers the count from 2 to 1 and returns; the second lowers it to 0 and goes on to the
// removal.
void BarStringsShutdown() {
  // The zero test has to come first: short-circuit evaluation then skips the decrement, so a
  // surplus shutdown does nothing. Otherwise the count would reach -1, and the next startup would
  // raise it only to 0, so that the startup after it would register the product a second time.
  if (gStringsUsers == 0 || --gStringsUsers > 0) return;
  // The repository is fetched again and not kept from startup, so a null result here just skips
  // the removal.
  if (TdxResourceStringsRepository* repository = GetResourceStringsRepository())
    repository->RemoveProduct(dxBarProductName);
}
