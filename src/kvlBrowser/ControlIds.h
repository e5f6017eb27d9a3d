#pragma once

// The names under which the control is registered and created.
namespace ControlIds {

inline constexpr char kClassName[] = "Control Class";
inline constexpr char kProgId[] = "KvlBrowser.Control.1";
inline constexpr char kVersionIndependentProgId[] = "KvlBrowser.Control";
inline constexpr char kClassId[] = "{615D39F1-97E1-4E04-A2C8-1E0E56BEDD51}";
inline constexpr char kInterfaceId[] = "{3721B7B2-9551-4B1A-81DE-958F7DF246E7}";
inline constexpr char kInterfaceName[] = "IControl";
inline constexpr char kTypeLibId[] = "{444EDD6C-A37B-40CB-9966-659629A745D6}";
inline constexpr char kTypeLibName[] = "kvlBrowser 1.0 Type Library";
inline constexpr char kTypeLibVersion[] = "1.0";
// The file name of the library, beside the program.
inline constexpr char kLibraryFile[] = "libkvlBrowser.so";

}  // namespace ControlIds
