// A small desktop program of the usual kind, as a second yardstick beside the bare SDL window: a
// GTK 3 window of a given size with about 55 widgets (a menu bar, a tool bar, a notebook with a
// grid of buttons and a form of labels and entries, a list, a status bar), started and measured
// as the console is. Like the program it tells the moment its first frame is on the screen on the
// descriptor VW_PRESENT_FD names, and then runs until it is asked to end.
#include <gtk/gtk.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

int g_width = 982, g_height = 670;
int g_widgets = 0;

GtkWidget* Count(GtkWidget* widget) {
  ++g_widgets;
  return widget;
}

void TellShown() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const char* fd = std::getenv("VW_PRESENT_FD");
  if (!fd) return;
  std::string line = std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) + " 1 gtk " +
                     std::to_string(g_width) + "x" + std::to_string(g_height) + " gtk\n";
  [[maybe_unused]] ssize_t n = ::write(std::atoi(fd), line.data(), line.size());
}

// The first frame is drawn when its paint ends; the server has it once the connection is synced.
void AfterFirstPaint(GdkFrameClock* clock, gpointer window) {
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(AfterFirstPaint), window);
  gdk_display_sync(gtk_widget_get_display(GTK_WIDGET(window)));
  TellShown();
}

void OnRealize(GtkWidget* window, gpointer) {
  GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(window));
  g_signal_connect_after(clock, "after-paint", G_CALLBACK(AfterFirstPaint), window);
}

GtkWidget* MenuBar() {
  GtkWidget* bar = Count(gtk_menu_bar_new());
  for (const char* title : {"File", "Wall", "Scenes", "Settings", "Help"}) {
    GtkWidget* item = Count(gtk_menu_item_new_with_label(title));
    GtkWidget* menu = Count(gtk_menu_new());
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), Count(gtk_menu_item_new_with_label("Open")));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
  }
  return bar;
}

GtkWidget* ToolBar() {
  GtkWidget* bar = Count(gtk_toolbar_new());
  for (const char* label : {"Connect", "Disconnect", "Power on", "Standby", "Settings"})
    gtk_toolbar_insert(GTK_TOOLBAR(bar), GTK_TOOL_ITEM(Count(GTK_WIDGET(gtk_tool_button_new(nullptr, label)))), -1);
  return bar;
}

GtkWidget* ScreenGrid() {
  GtkWidget* grid = Count(gtk_grid_new());
  gtk_grid_set_row_homogeneous(GTK_GRID(grid), TRUE);
  gtk_grid_set_column_homogeneous(GTK_GRID(grid), TRUE);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      std::string name = std::to_string(row + 1) + "-" + std::to_string(column + 1);
      gtk_grid_attach(GTK_GRID(grid), Count(gtk_button_new_with_label(name.c_str())), column, row, 1, 1);
    }
  return grid;
}

GtkWidget* SettingsForm() {
  GtkWidget* grid = Count(gtk_grid_new());
  gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
  int row = 0;
  for (const char* label : {"Rows", "Columns", "Name", "Delay"}) {
    gtk_grid_attach(GTK_GRID(grid), Count(gtk_label_new(label)), 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), Count(gtk_entry_new()), 1, row, 1, 1);
    ++row;
  }
  gtk_grid_attach(GTK_GRID(grid), Count(gtk_check_button_new_with_label("Linkage")), 1, row, 1, 1);
  return grid;
}

GtkWidget* SceneList() {
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  for (int i = 1; i <= 16; ++i) {
    GtkTreeIter it;
    gtk_list_store_append(store, &it);
    gtk_list_store_set(store, &it, 0, ("Scene " + std::to_string(i)).c_str(), -1);
  }
  GtkWidget* view = Count(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store)));
  g_object_unref(store);
  gtk_tree_view_append_column(GTK_TREE_VIEW(view), gtk_tree_view_column_new_with_attributes(
                                                        "Scenes", gtk_cell_renderer_text_new(), "text", 0, nullptr));
  GtkWidget* scroll = Count(gtk_scrolled_window_new(nullptr, nullptr));
  gtk_container_add(GTK_CONTAINER(scroll), view);
  return scroll;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    g_width = std::atoi(argv[1]);
    g_height = std::atoi(argv[2]);
  }
  // Started as the console is: on X, with no accessibility bus to look for.
  ::setenv("GDK_BACKEND", "x11", 1);
  ::setenv("NO_AT_BRIDGE", "1", 1);
  gtk_init(nullptr, nullptr);
  GtkWidget* window = Count(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(GTK_WINDOW(window), "gtk");
  gtk_window_set_default_size(GTK_WINDOW(window), g_width, g_height);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect(window, "realize", G_CALLBACK(OnRealize), nullptr);

  GtkWidget* column = Count(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_box_pack_start(GTK_BOX(column), MenuBar(), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), ToolBar(), FALSE, FALSE, 0);
  GtkWidget* middle = Count(gtk_paned_new(GTK_ORIENTATION_HORIZONTAL));
  GtkWidget* pages = Count(gtk_notebook_new());
  gtk_notebook_append_page(GTK_NOTEBOOK(pages), ScreenGrid(), Count(gtk_label_new("Wall")));
  gtk_notebook_append_page(GTK_NOTEBOOK(pages), SettingsForm(), Count(gtk_label_new("Settings")));
  gtk_paned_pack1(GTK_PANED(middle), pages, TRUE, FALSE);
  gtk_paned_pack2(GTK_PANED(middle), SceneList(), FALSE, FALSE);
  gtk_box_pack_start(GTK_BOX(column), middle, TRUE, TRUE, 0);
  GtkWidget* status = Count(gtk_statusbar_new());
  gtk_statusbar_push(GTK_STATUSBAR(status), 0, "Not connected");
  gtk_box_pack_end(GTK_BOX(column), status, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);
  if (std::getenv("VW_GTK_COUNT")) g_print("%d widgets\n", g_widgets);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
