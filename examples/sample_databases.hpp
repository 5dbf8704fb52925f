// Sample company databases: realistic folders of the goods applications, with the tables that
// the update reads and corrects, their indexes and memos, for the demo, the tests and the
// benchmark. A development aid: neither program contains it.
//
// Each sample is one folder with its catalogue FILES.DBF, the applications, company and
// state tables, the general commands of both applications (J_INCR among them), the notes, the
// application tables that the corrections touch and the colour palettes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "examples/table_writer.hpp"

namespace examples {

/// What sets one sample apart from the others.
struct SampleDatabase {
  std::string folder;             ///< the sub-folder's name
  std::string company;            ///< SH_NAME of the working company
  std::string goods_version;      ///< V of the qGOODS row (code M)
  std::string component_version;  ///< V of the qGOODT row (code t)
  /// The catalogue names the qGOODS general-command table; without it the update refuses.
  bool goods_commands = true;
  /// The extraction commands already carry the journal markers of an earlier update.
  bool extraction_marked = false;
};

/// The samples of `make_samples`: one for each update variant, then one that is refused.
const std::vector<SampleDatabase>& sample_databases();

/// Makes one sample in root / sample.folder, replacing whatever was there.
void make_database(const std::filesystem::path& root, const SampleDatabase& sample);

/// Makes every sample under root, which is made when missing.
void make_samples(const std::filesystem::path& root);

/// Replaces the documents table FAC of a sample folder by `count` generated documents with
/// their free texts, half of them from 2016 on, and its index (for the benchmark).
void write_generated_documents(const std::filesystem::path& folder, int count);

/// The fields of the list catalogue (the lists that print jobs wrote), as the samples have it.
const std::vector<Field>& list_catalogue_fields();

/// The text of the J_INCR general command kept in every sample: the note after the last one,
/// or the seed that the caller left in J_02A when there is none.
std::string note_numbering_script();

}  // namespace examples
