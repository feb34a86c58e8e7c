// The launcher's five fonts: family, registry value name, file name and
// the id of the built-in file, in parallel tables indexed alike. Constant
// data; any thread.
#pragma once

#include <array>
#include <string_view>

inline constexpr size_t kFontCount = 5;

inline constexpr std::array<std::string_view, kFontCount> FontFamilies = {
    "Loma", "Loma Bold", "思源黑体 CN Regular", "思源黑体 CN Bold", "Noto Sans S Chinese"};

inline constexpr std::array<std::string_view, kFontCount> FontRegistryNames = {
    "Loma (TrueType)", "Loma Bold (TrueType)", "思源黑体 CN Regular (TrueType)",
    "思源黑体 CN Bold (TrueType)", "Noto Sans S Chinese (TrueType)"};

inline constexpr std::array<std::string_view, kFontCount> FontFiles = {
    "LomaN.ttf", "LomaB.ttf", "SourceHanSansCNRegular.ttf", "SourceHanSansCNBold.ttf",
    "NotoSansHans-Regular.ttf"};

inline constexpr std::array<int, kFontCount> FontResourceIds = {138, 139, 143, 142, 144};

// Each font is a value named by FontRegistryNames holding the bare file name.
inline constexpr std::string_view kFontRegistryKey =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
