// The goods application's tables as the stored scripts use them: the fields the scripts
// read and write, and the index orders they select by number. Each function gives the
// table with the test's records.
#pragma once

#include <utility>
#include <vector>

#include "payloads/goods_database.hpp"

namespace payloads::testing {

/// D300 rows, order 1 by row code.
inline AppTable d300_rows(std::vector<Row> rows) {
  return {"e3",
          "E3",
          {{"SE300", "C", 7},
           {"SE305", "C", 8},
           {"SE3C", "C", 1},
           {"SE3CA", "C", 15},
           {"SE3CB", "C", 15},
           {"SE3CT", "C", 15},
           {"SE3VA", "N", 15, 2},
           {"SE3VB", "N", 15, 2},
           {"SE3VT", "N", 15, 2},
           {"SE3V1", "C", 1},
           {"SE3V11", "N", 2},
           {"SE3V2", "N", 6, 2},
           {"SE3V3", "C", 1}},
          std::move(rows),
          {{"E3A", "SE305", 8}}};
}

/// D394 rows, order 1 beginning with the record kind.
inline AppTable d394_rows(std::vector<Row> rows) {
  return {"e5",
          "E5",
          {{"SE5", "C", 1},     {"SE500", "C", 7}, {"SE500AS", "N", 5, 2}, {"SE560", "C", 7},     {"SE5A0", "C", 1},
           {"SE5A01", "C", 1},  {"SE5A1", "C", 5}, {"SE5A2", "C", 10},     {"SE5A3", "D", 8},     {"SE5B1", "C", 5},
           {"SE5B2", "C", 10},  {"SE5B3", "D", 8}, {"SE5D1", "C", 10},     {"SE5D2", "C", 30},    {"SE5D5", "C", 13},
           {"SE5D62", "C", 10}, {"SE5E", "C", 3},  {"SE5HB", "N", 15, 2},  {"SE5HT", "N", 15, 2}, {"SE5ZZZZ", "C", 2}},
          std::move(rows),
          {{"E5A", "SE5+SE5A0+SE5A2", 12}}};
}

/// Periods, order 1 by period code.
inline AppTable periods(std::vector<Row> rows) {
  return {"l_",
          "L_",
          {{"SL_00", "C", 7}, {"SL_000", "C", 1}, {"SL_C", "N", 15, 2}},
          std::move(rows),
          {{"L_A", "SL_00", 7}}};
}

/// Partners, order 1 by type and code; VF_PART and Q_VALCIFEXT read them.
inline AppTable partners(std::vector<Row> rows) {
  return {"firm",
          "FIRM",
          {{"TIP", "C", 1}, {"COD", "C", 10}, {"DEN", "C", 30}, {"CF", "C", 13}},
          std::move(rows),
          {{"FIRMA", "TIP+COD", 11}}};
}

/// A VAT journal: the purchase journal t1 ("ST1" fields) or the sales journal t2 ("ST2");
/// order 1 by row number, 2 by date, 3 by the paid document's number (ST1A32, ST2B2).
inline AppTable vat_journal(bool purchases, std::vector<Row> rows) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const char* pack : {"N", "P", "R"})
      for (const char* amount : {"11", "12", "21", "22", "25", "26"}) all.push_back(std::string(pack) + amount);
    for (const char* amount : {"I11", "I12", "I21", "I22", "I25", "I26", "I3",  "I31", "I32", "I4", "J1",
                               "J2",  "J3",  "H1",  "H2",  "H21", "H3",  "R31", "R32", "M5",  "M6"})
      all.emplace_back(amount);
    return all;
  }();
  const std::string p = purchases ? "ST1" : "ST2";
  const auto name = [&](const std::string& suffix) { return p + suffix; };
  std::vector<Field> fields = {
      {name("02N"), "C", 8},     {name("T0N"), "C", 1},  {name("T0P"), "C", 1},     {name("T0X"), "C", 1},
      {name("TR"), "C", 1},      {name("ZZZZ"), "C", 1}, {name("M0"), "C", 4},      {name("A21"), "C", 1},
      {name(""), "C", 1},        {name("00"), "C", 7},   {name("00AS"), "N", 5, 2}, {name("00AR"), "N", 5, 2},
      {name("00AP"), "N", 5, 2}, {name("A1"), "C", 5},   {name("A2"), "C", 10},     {name("A3"), "D", 8},
      {name("A32"), "C", 10},    {name("B1"), "C", 5},   {name("B2"), "C", 20},     {name("B21"), "C", 10},
      {name("B3"), "D", 8},      {name("D0"), "C", 1},   {name("D1"), "C", 10},     {name("D2"), "C", 30},
      {name("D5"), "C", 13},     {name("Z9"), "C", 30},  {name("E"), "C", 3},       {name("E1"), "C", 1},
      {name("E2"), "C", 1},      {name("E3"), "C", 1},   {name("E4"), "C", 1},      {name("E11"), "C", 1},
      {name("E21"), "C", 1},     {name("E31"), "C", 1},  {name("I1"), "N", 5, 2},   {name("I2"), "N", 5, 2},
      {name("I24"), "N", 5, 2},  {name("K0"), "C", 1},   {name("M1"), "C", 20},     {name("M2"), "D", 8},
      {name("M3"), "C", 10},     {name("M4"), "D", 8}};
  for (const std::string& amount : names) fields.push_back({name(amount), "N", 15, 2});
  const std::string key3 = purchases ? "ST1A32" : "ST2B2";
  return {purchases ? "t1" : "t2",
          purchases ? "T1" : "T2",
          fields,
          std::move(rows),
          {{p + "A", p + "02N", 8}, {p + "B", "DTOS(" + p + "A3)", 8}, {p + "C", key3, purchases ? 10 : 20}}};
}

/// The key of a date as the application's date orders hold it: "aaaa.ll.zz".
inline std::string date_key(const std::string& field) {
  return "LEFT(DTOS(" + field + "),4)+\".\"+SUBSTR(DTOS(" + field + "),5,2)+\".\"+RIGHT(DTOS(" + field + "),2)";
}

/// Payments and receipts, order 5 by the date and the journal.
inline AppTable payments(std::vector<Row> rows) {
  return {"inc",
          "INC",
          {{"DATA", "D", 8},
           {"NRJUR", "C", 5},
           {"NRFILA", "C", 5},
           {"NRDOC", "C", 10},
           {"DATADOC", "D", 8},
           {"SUMA", "N", 15, 2},
           {"TVAIP", "N", 15, 2},
           {"TIPIP", "C", 1},
           {"STARE", "C", 2},
           {"NRFAC", "C", 10}},
          std::move(rows),
          {{"INCA", "NRFAC", 10},
           {"INCB", "NRDOC", 10},
           {"INCC", "NRJUR+NRFILA", 10},
           {"INCD", "DTOS(DATADOC)", 8},
           {"INCE", date_key("DATA") + "+NRJUR", 15}}};
}

/// Receptions, order 1 by number, 2 by the reception date.
inline AppTable receptions(std::vector<Row> rows) {
  return {"tran",
          "TRAN",
          {{"NRTRAN", "C", 10},    {"NRJUR", "C", 5},      {"DATAINT", "D", 8},     {"TIPDCM", "C", 5},
           {"NRDOC", "C", 10},     {"DATADOC", "D", 8},    {"TIPFURN", "C", 1},     {"FURNIZOR", "C", 10},
           {"OPTVA", "C", 3},      {"STARE", "C", 2},      {"MONEDA", "C", 3},      {"VAL", "N", 15, 2},
           {"TVA", "N", 15, 2},    {"TVANED", "N", 15, 2}, {"CODL", "C", 10},       {"FURCHEL", "C", 10},
           {"NRCHEL", "C", 10},    {"DATACHEL", "D", 8},   {"VALCHEL", "N", 15, 2}, {"TVACHEL", "N", 15, 2},
           {"FURVAMA", "C", 10},   {"NRVAMA", "C", 10},    {"DATAVAMA", "D", 8},    {"VALVAMA", "N", 15, 2},
           {"TVAVAMA", "N", 15, 2}},
          std::move(rows),
          {{"TRANA", "NRTRAN", 10}, {"TRANB", date_key("DATAINT"), 10}}};
}

/// Documents (invoices), order 1 by type and number, 2 by date, 5 by journal and number.
inline AppTable invoices(std::vector<Row> rows) {
  return {"fac",
          "FACT",
          {{"TIP", "C", 5},
           {"NRFAC", "C", 10},
           {"NRJUR", "C", 5},
           {"NRRS", "C", 10},
           {"DATAFAC", "D", 8},
           {"TIPBENEF", "C", 1},
           {"CODBENEF", "C", 10},
           {"OPTVA", "C", 3},
           {"VALINC", "N", 15, 2},
           {"VALICM", "N", 15, 2},
           {"STARE", "C", 2}},
          std::move(rows),
          {{"FACTA", "TIP+NRFAC", 15},
           {"FACTB", date_key("DATAFAC"), 10},
           {"FACTC", "NRRS", 10},
           {"FACTD", "CODBENEF", 10},
           {"FACTE", "NRJUR+NRFAC", 15}}};
}

/// Articles, order 1 by code.
inline AppTable articles(std::vector<Row> rows) {
  return {"nomm",
          "NOMM",
          {{"COD", "C", 10}, {"VAMAPOZ", "C", 10}, {"TVAPOZ", "C", 4}, {"TVA", "N", 5, 2}},
          std::move(rows),
          {{"NOMMA", "COD", 10}}};
}

/// Reception lots, orders 1 and 4 by reception number.
inline AppTable lots(std::vector<Row> rows) {
  return {"lotm",
          "LOTM",
          {{"NRTRAN", "C", 10},
           {"CODMAT", "C", 10},
           {"STOCI", "N", 12, 3},
           {"PACH", "N", 15, 4},
           {"PCHELT", "N", 15, 4},
           {"PINVAMA", "N", 15, 4},
           {"PVAMA", "N", 15, 4},
           {"PACCR", "N", 15, 4}},
          std::move(rows),
          {{"LOTMA", "NRTRAN", 10}, {"LOTMB", "CODMAT", 10}, {"LOTMC", "CODMAT+NRTRAN", 20}, {"LOTMD", "NRTRAN", 10}}};
}

/// Invoice rows, orders 1 and 4 by document type and number.
inline AppTable invoice_rows(std::vector<Row> rows) {
  return {"facr",
          "FACR",
          {{"TIP", "C", 5},
           {"NRFAC", "C", 10},
           {"CODMAT", "C", 10},
           {"TVAPOZ", "C", 4},
           {"ICM", "N", 5, 2},
           {"VBAZA", "N", 15, 2},
           {"VTVA", "N", 15, 2}},
          std::move(rows),
          {{"FACRA", "TIP+NRFAC", 15}, {"FACRB", "CODMAT", 10}, {"FACRC", "TVAPOZ", 4}, {"FACRD", "TIP+NRFAC", 15}}};
}

/// Customs positions, order 1 by code.
inline AppTable customs(std::vector<Row> rows) {
  return {"vama", "VAMAP", {{"VAMAPOZ", "C", 10}, {"DENUM", "C", 40}}, std::move(rows), {{"VAMAPA", "VAMAPOZ", 10}}};
}

/// The term dictionary, order 1 by rubric and term.
inline AppTable dictionary(std::vector<Row> rows) {
  return {"dict",
          "DICTT",
          {{"RUB", "C", 12}, {"TERM", "C", 10}, {"DEN", "C", 40}},
          std::move(rows),
          {{"DICTTA", "RUB+TERM", 22}}};
}

}  // namespace payloads::testing
