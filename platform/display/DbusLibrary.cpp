/*
 * Stands in for the D-Bus library at link time: the functions listed below are defined here under
 * their own names and pass their arguments to the real ones, found at run time. The one list is
 * expanded three times, to declare a table of pointers, to fill it and to define the forwarding
 * functions, so a function added to it gets all three. A forwarded call goes through Api() to the
 * table that TheLibrary() holds, and the first such call or LoadError() triggers the load. Callers
 * ask LoadError() first, because Api() ends the process when the load failed.
 */
#include "platform/display/DbusLibrary.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/system/LoadedByName.h"

// Every function of the library the input method's follower calls: its result, name, parameters
// as the header declares them, and the arguments passed on. A definition below that differs from
// the header's declaration does not compile. The variadic dbus_message_get_args has no pointer
// that could take its arguments on: it is defined apart, through the list's _valist form.
#define VW_DBUS_FUNCTIONS(X)                                                                                   \
  X(void, dbus_error_free, (DBusError * error), (error))                                                       \
  X(void, dbus_error_init, (DBusError * error), (error))                                                       \
  X(void, dbus_free, (void* memory), (memory))                                                                 \
  X(DBusMessage*, dbus_message_demarshal, (const char* str, int len, DBusError* error), (str, len, error))      \
  X(int, dbus_message_demarshal_bytes_needed, (const char* str, int len), (str, len))                         \
  X(dbus_bool_t, dbus_message_get_args_valist,                                                                 \
    (DBusMessage * message, DBusError * error, int first_arg_type, va_list var_args),                          \
    (message, error, first_arg_type, var_args))                                                                \
  X(const char*, dbus_message_get_member, (DBusMessage * message), (message))                                  \
  X(const char*, dbus_message_get_path, (DBusMessage * message), (message))                                    \
  X(dbus_uint32_t, dbus_message_get_reply_serial, (DBusMessage * message), (message))                          \
  X(const char*, dbus_message_get_sender, (DBusMessage * message), (message))                                  \
  X(int, dbus_message_get_type, (DBusMessage * message), (message))                                            \
  X(dbus_bool_t, dbus_message_is_signal, (DBusMessage * message, const char* iface, const char* signal_name),  \
    (message, iface, signal_name))                                                                             \
  X(dbus_bool_t, dbus_message_iter_append_basic, (DBusMessageIter * iter, int type, const void* value),        \
    (iter, type, value))                                                                                       \
  X(dbus_bool_t, dbus_message_iter_close_container, (DBusMessageIter * iter, DBusMessageIter * sub),           \
    (iter, sub))                                                                                               \
  X(int, dbus_message_iter_get_arg_type, (DBusMessageIter * iter), (iter))                                     \
  X(void, dbus_message_iter_get_basic, (DBusMessageIter * iter, void* value), (iter, value))                   \
  X(dbus_bool_t, dbus_message_iter_init, (DBusMessage * message, DBusMessageIter * iter), (message, iter))     \
  X(void, dbus_message_iter_init_append, (DBusMessage * message, DBusMessageIter * iter), (message, iter))     \
  X(dbus_bool_t, dbus_message_iter_next, (DBusMessageIter * iter), (iter))                                     \
  X(dbus_bool_t, dbus_message_iter_open_container,                                                             \
    (DBusMessageIter * iter, int type, const char* contained_signature, DBusMessageIter* sub),                 \
    (iter, type, contained_signature, sub))                                                                    \
  X(void, dbus_message_iter_recurse, (DBusMessageIter * iter, DBusMessageIter * sub), (iter, sub))             \
  X(dbus_bool_t, dbus_message_marshal, (DBusMessage * msg, char** marshalled_data_p, int* len_p),           \
    (msg, marshalled_data_p, len_p))                                                                          \
  X(DBusMessage*, dbus_message_new_method_call,                                                                \
    (const char* bus_name, const char* path, const char* iface, const char* method),                           \
    (bus_name, path, iface, method))                                                                           \
  X(void, dbus_message_set_serial, (DBusMessage * message, dbus_uint32_t serial), (message, serial))          \
  X(void, dbus_message_unref, (DBusMessage * message), (message))                                              \
  X(char*, dbus_try_get_local_machine_id, (DBusError * error), (error))

namespace platform::dbus {
namespace {

// The library's ABI has kept its major version since its first stable release.
#define VW_DBUS_SONAME "libdbus-1.so.3"
// The name is a macro as well as this constant because the dependency note below joins it to its
// neighbouring string literals, which a pointer could not do.
constexpr const char* kLibrary = VW_DBUS_SONAME;

// The program's package dependency on it, which no NEEDED entry records: without it keys are typed
// plainly, never composed by the desktop's input method.
VW_LOADED_BY_NAME(input_method, "[{\"feature\":\"input-method\",\"description\":\"the desktop's input method\","
                                "\"priority\":\"recommended\",\"soname\":[\"" VW_DBUS_SONAME "\"]}]");

struct Functions {
// The type of each pointer is taken from the header's own declaration. The leading :: names the
// global function, since the member being declared bears the same name.
#define VW_DBUS_POINTER(result, name, parameters, arguments) decltype(&::name) name = nullptr;
  VW_DBUS_FUNCTIONS(VW_DBUS_POINTER)
#undef VW_DBUS_POINTER
};

// Holds one of two states once Load() returns: no error and a full table, or an error and a table
// of nulls.
struct Library {
  Functions functions;
  std::string error;  // empty when every function is bound
};

Library Load() {
  Library lib;
  Functions& f = lib.functions;
  // The callback returns the name of the first function it can't find, or null when it has found
  // them all, and that answer decides whether the load counts as a success.
  lib.error = loaded_by_name::Load(kLibrary, [&f](void* handle) -> const char* {
// The name serves twice: as the member to fill and, through #name, as the text to look up. The
// return leaves the callback at the first miss, so the functions later in the list are not looked
// up.
#define VW_DBUS_BIND(result, name, parameters, arguments) \
  if (!(f.name = reinterpret_cast<decltype(f.name)>(::dlsym(handle, #name)))) return #name;
    VW_DBUS_FUNCTIONS(VW_DBUS_BIND)
#undef VW_DBUS_BIND
    return nullptr;
  });
  // If the third name is missing, the first two pointers are already set. Clearing the whole table
  // keeps a partly bound library from looking usable.
  if (!lib.error.empty()) f = Functions{};
  return lib;
}

// Made once, by the first thread to ask; the others wait for it.
const Library& TheLibrary() {
  // A failed load is kept like a good one: the error stays for the life of the process and no
  // later call tries again. Once made, the object is only read, so callers need no lock of their
  // own.
  static const Library lib = Load();
  return lib;
}

// The check runs on every forwarded call. It aborts rather than returning a failure because many
// of the functions, such as dbus_error_init, have no result that could report one.
const Functions& Api() {
  const Library& lib = TheLibrary();
  if (!lib.error.empty()) {
    std::fprintf(stderr, "a D-Bus function called without its library: %s\n", lib.error.c_str());
    std::abort();
  }
  return lib.functions;
}

}  // namespace

// The reference is to the static object's own string, so it stays valid between calls and the text
// does not change.
const std::string& LoadError() { return TheLibrary().error; }

}  // namespace platform::dbus

extern "C" {
// For dbus_message_unref this yields a function of that name whose body is return
// platform::dbus::Api().dbus_message_unref (message). The name after the dot is the table's
// pointer, so the function does not call itself. A return of a void expression is allowed in a
// void function, so one form serves every result type.
#define VW_DBUS_FORWARD(result, name, parameters, arguments) \
  result name parameters { return platform::dbus::Api().name arguments; }
VW_DBUS_FUNCTIONS(VW_DBUS_FORWARD)
#undef VW_DBUS_FORWARD

dbus_bool_t dbus_message_get_args(DBusMessage* message, DBusError* error, int first_arg_type, ...) {
  va_list arguments;
  va_start(arguments, first_arg_type);
  // This calls the forwarding function defined just above, so it takes the same path through
  // Api(). The result is kept in a variable because va_end must run before the function returns.
  const dbus_bool_t got = dbus_message_get_args_valist(message, error, first_arg_type, arguments);
  va_end(arguments);
  return got;
}
}
