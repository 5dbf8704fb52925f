// The changes this release makes in a company database, as one ordered list of steps, each
// marked with the update variants it runs for: the data corrections, the installation of the
// stored scripts, the update note and the version stamp.
//
// Every change and every warning is logged: four blanks begin a change made, "**  " a
// warning (something expected was missing or already there; the update goes on). The tables
// are open exclusively (see database_update.hpp).
#pragma once

#include <optional>
#include <string>

#include "updater/version_checks.hpp"

namespace updater {

/// Runs every step of the variant, in order.
void apply_release(Variant variant);

// The data corrections, each on its own (the step list runs them).
void fix_document_texts();
void set_d300_attributes();
void mark_company_types();
void fix_catalogue();
void fix_stable_vat_formula();
void fix_d394_formulas();
void add_journal_columns();
void add_customs_positions();
void update_grain_terms();

/// The free text of a document with its cash-register lines cut, or nothing when the text
/// does not begin with them.
std::optional<std::string> without_register_lines(const std::string& text);

}  // namespace updater
