/*
 * Decides whether a database may be updated and which variant of the update it gets. The stored
 * versions are found in the applications table by code and compared with the accepted lists in the
 * shared state. Those lists must be filled before the check runs, since an empty list accepts
 * nothing. For a pair that passes, variant_of picks the variant and runs_for tells whether a
 * step's digits include it.
 */
#include "updater/version_checks.hpp"

#include <algorithm>
#include <array>

#include "runtime/values/text.hpp"
#include "updater/open_table.hpp"
#include "updater/updater_state.hpp"

namespace updater {

namespace {

// The target's release digit, 8 by default, is not among these, so a list built from them refuses
// a database already brought to that release.
constexpr std::array<std::string_view, 5> kEarlierReleases = {"", "3", "5", "6", "7"};
constexpr std::string_view kLastSeparator = " sau ";
constexpr std::string_view kSeparator = ",";
constexpr std::string_view kApplications = "apl";

struct VariantPairs {
  Variant variant;
  std::string_view release_digits;  ///< the pairs (stem + digit, stem + digit)
};
/// The variants chosen by an exact pair of the same release; every other pair gets the fourth.
constexpr std::array<VariantPairs, 3> kVariantPairs = {{
    {Variant::First, ""},
    {Variant::Second, "35"},
    {Variant::Third, "6"},
}};

// A version without the stem gives "?", which matches no entry of kVariantPairs, so two such
// versions still end in the fourth variant.
std::string release_of(std::string_view version, std::string_view stem) {
  return version.starts_with(stem) ? std::string(version.substr(stem.size())) : std::string("?");
}

std::string version_refusal(std::string_view stored, const std::vector<std::string>& accepted) {
  return "*** Versiunea bazei de date este " + std::string(stored) + " # " + join_versions(accepted) + " !";
}

}  // namespace

std::vector<std::string> accepted_versions(std::string_view stem) {
  std::vector<std::string> versions;
  for (std::string_view digit : kEarlierReleases) versions.push_back(std::string(stem) + std::string(digit));
  return versions;
}

bool is_accepted(const std::vector<std::string>& accepted, std::string_view version) {
  return std::find(accepted.begin(), accepted.end(), version) != accepted.end();
}

Variant variant_of(std::string_view goods_version, std::string_view component_version) {
  const std::string goods = release_of(goods_version, kGoodsVersionStem);
  const std::string component = release_of(component_version, kComponentVersionStem);
  if (goods == component) {
    for (const VariantPairs& pairs : kVariantPairs) {
      const bool no_digit = pairs.release_digits.empty() && goods.empty();
      // A release must be one whole digit: 5 with 5 gives Second, while 7 with 7 finds no entry
      // and falls through to Fourth. The size test keeps a longer remainder such as "35" from
      // matching as a substring.
      if (no_digit || (goods.size() == 1 && contains(pairs.release_digits, goods))) return pairs.variant;
    }
  }
  return Variant::Fourth;
}

bool runs_for(std::string_view variants, Variant variant) {
  return contains(variants, std::string(1, static_cast<char>(variant)));
}

// Callers must test refusal first: when the goods version is refused the component row is not
// looked up, and its version stays empty.
VersionCheck check_versions(std::string_view path) {
  VersionCheck check;
  const OpenTable apl(kApplications);
  const std::string bd = "BD: " + std::string(path);

  if (!apl.locate([&] { return begins_with(apl.text("CODE"), kGoodsCode); })) {
    check.refusal = {"*** Aplicatie nedefinita, cod aplicatie: M !"};
    return check;
  }
  // The refusal line quotes the text as stored; the comparison needs it without its trailing
  // blanks.
  const std::string goods_stored = apl.text("V");
  check.versions.goods = std::string(xb::trim_right(goods_stored));
  if (!is_accepted(state().goods_versions, check.versions.goods)) {
    check.refusal = {version_refusal(goods_stored, state().goods_versions)};
    return check;
  }

  if (!apl.locate([&] { return begins_with(apl.text("CODE"), kComponentCode); })) {
    check.refusal = {bd, "*** Aplicatie nedefinita, cod aplicatie:" + std::string(kComponentCode) + " !"};
    return check;
  }
  const std::string component_stored = apl.text("V");
  check.versions.component = std::string(xb::trim_right(component_stored));
  if (!is_accepted(state().component_versions, check.versions.component))
    check.refusal = {version_refusal(component_stored, state().component_versions)};
  return check;
}

std::string join_versions(const std::vector<std::string>& versions) {
  std::string joined;
  for (std::size_t i = 0; i < versions.size(); ++i) {
    // Three versions a, b and c give "a,b sau c"; a single one stands alone, and an empty list
    // gives an empty text.
    if (i > 0) joined += i + 1 == versions.size() ? kLastSeparator : kSeparator;
    joined += versions[i];
  }
  return joined;
}

std::string SVERS(xb::ArrayPtr versions) {
  std::vector<std::string> texts;
  for (const xb::Value& item : versions->items) texts.push_back(item.deref().text_or_empty());
  return join_versions(texts);
}

void register_version_checks(xb::FunctionTable& table) { table.add<SVERS>("SVERS"); }

}  // namespace updater
