// Tables written here must read the same in readers we did not write, and tables those
// programs write must read here.
#include <gtest/gtest.h>

#include "../table_fixture.hpp"

namespace xb::testing {
namespace {

/// Runs a command line and gives what it wrote to its standard output.
std::string run(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe); n > 0;
         n = std::fread(buffer, 1, sizeof buffer, pipe))
      output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

/// Prints every record (deleted ones too) as name=value lines, then the count of deleted ones;
/// a long text shows as its length, its first and its last characters; None shows empty.
constexpr const char* kDbfreadDump = R"(
import sys, dbfread
def show(v):
    if v is None: return ''
    if isinstance(v, str) and len(v) > 40: return '%d:%s...%s' % (len(v), v[:8], v[-8:])
    return str(v)
t = dbfread.DBF(sys.argv[1], encoding='latin-1', lowernames=False)
for r in list(t.records) + list(t.deleted):
    print('|'.join('%s=%s' % (k, show(v)) for k, v in r.items()))
print('deleted', len(t.deleted))
)";

std::string dbfread_dump(const TempFolder& folder, const std::string& table) {
  write_file(folder.file("dump.py"), kDbfreadDump);
  return run("/usr/bin/python3 " + folder.file("dump.py") + " " + table + " 2>&1");
}

class ForeignReaders : public TableTest {
 protected:
  void create_sample(const std::string& driver) {
    call("DBCREATE", {Value(folder.file("sample.dbf")),
                      Value::array({field("NAME", "C", 12), field("AMOUNT", "N", 10, 2), field("DAY", "D", 8),
                                    field("PAID", "L", 1), field("NOTE", "M", 10)}),
                      Value(driver)});
    use(folder.file("sample.dbf"));
  }
  void add(const char* name, double amount, Date day, bool paid, const std::string& note) {
    call("DBAPPEND");
    call("FIELDPUT", {Value(1), Value(name)});
    call("FIELDPUT", {Value(2), Value(amount)});
    call("FIELDPUT", {Value(3), Value(day)});
    call("FIELDPUT", {Value(4), Value(paid)});
    call("FIELDPUT", {Value(5), Value(note)});
  }
};

TEST_F(ForeignReaders, DbfreadReadsOurTablesWithDbtAndFptMemos) {
  const std::string long_note = std::string(1500, 'x') + "\r\nend";
  for (const char* driver : {"DBT", "FPT"}) {
    SCOPED_TRACE(driver);
    create_sample(driver);
    add("Ovaz", 12.5, Date::from_ymd(2024, 3, 15), true, long_note);
    add("Triticale", -3.456, Date(), false, "");
    add("Sters", 1.005, Date::from_ymd(2016, 1, 2), false, "short");
    call("DBDELETE");
    // A memo rewritten longer moves; one rewritten shorter stays in its blocks.
    call("DBGOTO", {Value(1)});
    call("FIELDPUT", {Value(5), Value(long_note + long_note)});
    call("DBCLOSEALL");
    const std::string dump = dbfread_dump(folder, folder.file("sample.dbf"));
    EXPECT_EQ(dump,
              "NAME=Ovaz|AMOUNT=12.5|DAY=2024-03-15|PAID=True|NOTE=3010:xxxxxxxx...xxx\r\nend\n"
              "NAME=Triticale|AMOUNT=-3.46|DAY=|PAID=False|NOTE=\n"
              "NAME=Sters|AMOUNT=1.01|DAY=2016-01-02|PAID=False|NOTE=short\n"
              "deleted 1\n");
  }
}

TEST_F(ForeignReaders, WeReadTablesAndMemosThatXbaseWrote) {
  const std::string script = "use XBase; my $t = XBase->create(name => '" + folder.file("perl.dbf") +
                             "', field_names => ['CODE','PRICE','DAY','OK','TEXT'],"
                             " field_types => ['C','N','D','L','M'], field_lengths => [8,9,8,1,10],"
                             " field_decimals => [0,3,0,0,0]) or die XBase->errstr;"
                             " $t->set_record(0, 'A1', 1.125, '20231231', 1, 'm' x 1300) or die $t->errstr;"
                             " $t->set_record(1, 'B2', -7, '', 0, '') or die $t->errstr;"
                             " $t->delete_record(1); $t->close;";
  write_file(folder.file("write.pl"), script);
  ASSERT_EQ(run("perl " + folder.file("write.pl") + " 2>&1"), "");
  use(folder.file("perl.dbf"));
  EXPECT_EQ(call("RECCOUNT").num(), 2);
  EXPECT_EQ(call("FIELDGET", {Value(1)}).text(), "A1      ");
  EXPECT_DOUBLE_EQ(call("FIELDGET", {Value(2)}).num(), 1.125);
  EXPECT_EQ(call("FIELDGET", {Value(3)}).date(), Date::from_ymd(2023, 12, 31));
  EXPECT_TRUE(call("FIELDGET", {Value(4)}).logical());
  EXPECT_EQ(call("FIELDGET", {Value(5)}).text(), std::string(1300, 'm'));
  EXPECT_TRUE(call("FIELDGET", {Value(5)}).is_memo());
  call("DBSKIP");
  EXPECT_TRUE(call("DELETED").logical());
  EXPECT_DOUBLE_EQ(call("FIELDGET", {Value(2)}).num(), -7);
  EXPECT_TRUE(call("FIELDGET", {Value(3)}).date().empty());
  EXPECT_EQ(call("FIELDGET", {Value(5)}).text(), "");
  // And what we change there, XBase reads back.
  call("FIELDPUT", {Value(5), Value("edited here")});
  call("DBRECALL");
  call("DBCLOSEALL");
  write_file(folder.file("read.pl"),
             "use XBase; my $t = XBase->new('" + folder.file("perl.dbf") +
                 "') or die XBase->errstr; my @r = $t->get_record(1); print join('|', @r), \"\\n\";");
  // XBase writes an empty date as a 0 and reads it back so.
  EXPECT_EQ(run("perl " + folder.file("read.pl") + " 2>&1"), "0|B2|-7|0|0|edited here\n");
}

}  // namespace
}  // namespace xb::testing
