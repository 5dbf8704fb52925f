/*
 * Tells whether a function name belongs to one of three fixed vocabularies, by looking it up in
 * hand-written sets. Each public predicate owns its set as a function-local constant and hands it,
 * with the name, to one shared lookup. The predicates don't consult one another, so a caller that
 * accepts names from several groups has to ask each one. The answer rests on the spelling alone:
 * no function is called or resolved here, and a name in none of the sets gets false from all
 * three.
 */
#include "payloads/known_functions.hpp"

#include <set>

namespace payloads::testing {
namespace {

// The match is exact and case-sensitive, and the sets hold upper-case names: "ALLTRIM" is found,
// while "alltrim" or "ALLTRIM " is not. Callers must therefore pass the name already trimmed and
// in upper case.
bool listed(const std::set<std::string>& list, const std::string& name) { return list.contains(name); }

}  // namespace

bool is_runtime_function(const std::string& name) {
  // Built once, on the first call, and only read afterwards. The set sorts its entries and drops
  // duplicates, so the grouping below serves the reader and does not affect the result. No entry
  // depends on the platform: "HTTPCLIENT" is found in every build.
  static const std::set<std::string> kRuntime = {
      // text
      "ALLTRIM", "ASC", "AT", "CHR", "DESCEND", "HARDCR", "ISALPHA", "ISDIGIT", "ISLOWER", "ISUPPER", "LEFT", "LEN",
      "LOWER", "LTRIM", "MEMOLINE", "MEMOTRAN", "MLCOUNT", "MLPOS", "PADC", "PADL", "PADR", "RAT", "REPLICATE", "RIGHT",
      "RTRIM", "SPACE", "STRTRAN", "STUFF", "SUBSTR", "TRANSFORM", "TRIM", "UPPER", "REGEXALL", "REGEXREPLACE",
      // numbers
      "ABS", "EXP", "INT", "LOG", "MAX", "MIN", "MOD", "ROUND", "SQRT", "STR", "STRZERO", "VAL",
      // dates
      "CTOD", "DATE", "DAY", "DOW", "DTOC", "DTOS", "MONTH", "SECONDS", "STOD", "TIME", "YEAR",
      // values
      "AADD", "ACLONE", "ACOPY", "ADEL", "AEVAL", "AFILL", "AINS", "ARRAY", "ASCAN", "ASIZE", "ASORT", "ATAIL", "BREAK",
      "EMPTY", "EVAL", "HASH", "TYPE", "VALTYPE", "HKEYS", "HHASKEY", "IIF", "IF",
      // tables
      "ALIAS", "BOF", "DBAPPEND", "DBCLEARFILTER", "DBCLEARINDEX", "DBCLOSEALL", "DBCLOSEAREA", "DBCOMMIT",
      "DBCOMMITALL", "DBCREATE", "DBCREATEINDEX", "DBDELETE", "DBEVAL", "DBFILTER", "DBGOBOTTOM", "DBGOTO", "DBGOTOP",
      "DBREINDEX", "DBSEEK", "DBSELECTAREA", "DBSETFILTER", "DBSETINDEX", "DBSETORDER", "DBSKIP", "DBSTRUCT",
      "DBUNLOCK", "DBUSEAREA", "DELETED", "EOF", "FCOUNT", "FIELDGET", "FIELDNAME", "FIELDPOS", "FIELDPUT", "FLOCK",
      "FOUND", "INDEXKEY", "INDEXORD", "LASTREC", "NETERR", "RECCOUNT", "RECNO", "RLOCK", "SELECT", "USED",
      "__DBLOCATE", "__DBCONTINUE",
      // files
      "CURDIR", "DIRECTORY", "FCLOSE", "FCREATE", "FERASE", "FERROR", "FILE", "FOPEN", "FREAD", "FRENAME", "FSEEK",
      "FWRITE", "GETENV", "MEMOREAD", "MEMOWRIT",
      // screen
      "COL", "DEVOUT", "DEVPOS", "INKEY", "LASTKEY", "MAXCOL", "MAXROW", "NEXTKEY", "PCOL", "PROW", "QOUT", "QQOUT",
      "READVAR", "RESTSCREEN", "ROW", "SAVESCREEN", "SET", "SETCOLOR", "SETCURSOR", "SETKEY", "SETPOS", "SETPRC",
      "TONE", "GETNEW",
      // the HTTP client object of the Windows build (the online update's download)
      "HTTPCLIENT"};
  return listed(kRuntime, name);
}

bool is_framework_function(const std::string& name) {
  // Whole names decide, not the "Q_" prefix: "STR0" and "ABANDON" belong here without it, while
  // "Q_CALENDAR" has it and yields false here, being listed among the application's functions.
  static const std::set<std::string> kFramework = {
      "Q_USEALIAS", "Q_CLOSEALIAS", "Q_FILLOCK", "Q_UNLOCK", "Q_ADDREC", "Q_SAFEERASE", "Q_STATID", "Q_VFCODE",
      "Q_CLONEREC", "Q_OPENOUT", "Q_PUTLINE", "Q_CLOSEOUT", "Q_OPENINP", "Q_GETLINE", "Q_CLOSEINP", "Q_MEMOREAD",
      "Q_MEMOWRIT", "Q_ADDPATH", "Q_ADDSL", "Q_CUTSL", "Q_TRUEPATH", "Q_ABSPATH", "Q_FILENAME", "Q_FILEFNAME",
      "Q_FILEEX", "Q_TRSFFNAME", "Q_DELTODIGIT", "Q_DTOC", "Q_CTOD", "Q_LDOM", "STR0", "Q_REPARTN", "Q_CVHTML",
      "Q_PADR", "Q_PADL", "Q_PADC", "Q_DOS", "XPARAM_ISCT", "XPARAM_GV", "X_SOCDATA", "X_SOCADRESA", "Q_BUILD", "Q_END",
      "Q_MESERR", "Q_MESWAR", "Q_MESHLP", "Q_GETPARAM", "Q_NEWOPTIONS", "Q_POPUPWINDOW", "Q_VALDATE", "GCMD_DESCR",
      "GCMD_GETCMD", "GCMD_EXEC", "ABANDON", "NEWMSG", "PUTMSG", "ENDMSG", "Q_VIEWFILE",
      // automation objects by program identifier, with the failure caught
      "Q_CREATEOBJECT"};
  return listed(kFramework, name);
}

bool is_application_function(const std::string& name) {
  // A new name takes effect only once it is added to the set, since an unlisted one, like an empty
  // one, simply yields false.
  static const std::set<std::string> kApplication = {"VF_SAL",    "VF_PART",     "VF_DICT",   "GET_TVAC", "GET_TVAT",
                                                     "GET_OPTVA", "GET_TRANDOC", "CAUT_CTVA", "COFCT",    "DATACURENTA",
                                                     "B_MESERR",  "Q_VALCIFEXT", "Q_CALENDAR"};
  return listed(kApplication, name);
}

}  // namespace payloads::testing
