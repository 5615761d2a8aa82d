#pragma once
// Qualifiers: named units or domains of values (INCHES, an enumeration, bit fields ...) that
// convert qualified values from other qualifiers into their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pvcommon/kroString.h>

#include "kroXOQualifiedValue.h"

namespace qebo::pvobjmodel {

class kroXODefinition;

class kroXOQualifier {
 public:
  virtual ~kroXOQualifier() = default;
  const kroString& Name() const { return name_; }
  void SetName(std::u16string_view name) { name_ = kroString(name); }
  virtual void AddClause(std::u16string_view clause) { clauses_.emplace_back(clause); }
  kroString Clause(size_t i) const { return i < clauses_.size() ? clauses_[i] : kroString(); }
  size_t ClauseCount() const { return clauses_.size(); }
  virtual bool Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) = 0;
  virtual int32_t Kind() const = 0;
  virtual std::u16string_view KindName() const = 0;
  int32_t Id() const { return id_; }
  void SetId(int32_t id) { id_ = id; }
  void SetDefinition(kroXODefinition* definition) { definition_ = definition; }
  virtual bool IsNumber() const { return false; }
  virtual bool IsEnum() const { return false; }
  virtual bool IsBits() const { return false; }
  virtual bool IsString() const { return false; }
  virtual bool IsRange() const { return false; }
  virtual bool IsList() const { return false; }
  virtual bool ClauseMentions(std::u16string_view, size_t) const { return false; }
  bool AnyClauseMentions(std::u16string_view name) const;

  // A new qualifier of a kind keyword (case-blind), none for another word.
  static std::unique_ptr<kroXOQualifier> Create(std::u16string_view kind);

 protected:
  // The clauses so far and `clause` joined without separator.
  kroString Joined(std::u16string_view clause) const;

  std::vector<kroString> clauses_;
  kroString name_;
  int32_t id_ = 0;
  kroXODefinition* definition_ = nullptr;
};

class kroXONumberQualifier : public kroXOQualifier {
 public:
  bool Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) override;
  int32_t Kind() const override { return 1; }
  std::u16string_view KindName() const override { return u"NUMBER"; }
  bool IsNumber() const override { return true; }
  bool ClauseMentions(std::u16string_view name, size_t i) const override;
  // The clause evaluated left to right with `input` standing for the value.
  static double Evaluate(std::u16string_view clause, std::u16string_view input, double value);
};

class kroXOEnumQualifier : public kroXOQualifier {
 public:
  void AddClause(std::u16string_view clause) override;
  bool Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) override;
  int32_t Kind() const override { return 2; }
  std::u16string_view KindName() const override { return u"ENUM"; }
  bool IsEnum() const override { return true; }
  const std::vector<kroString>& Names() const { return names_; }
  const std::vector<int32_t>& Values() const { return values_; }

 private:
  std::vector<kroString> names_;
  std::vector<int32_t> values_;
};

struct kroXOBitField {
  kroString name;
  int32_t shift = 0;
  int32_t width = 1;
  kroXOQualifier* qualifier = nullptr;
};

class kroXOBitsQualifier : public kroXOQualifier {
 public:
  void AddClause(std::u16string_view clause) override;
  bool Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) override;
  int32_t Kind() const override { return 3; }
  std::u16string_view KindName() const override { return u"BITS"; }
  bool IsBits() const override { return true; }
  const std::vector<kroXOBitField>& Fields() const { return fields_; }
  static int32_t ExtractField(const kroXOBitField& field, int32_t v);
  static int32_t InsertField(const kroXOBitField& field, int32_t value, int32_t v);

 private:
  std::vector<kroXOBitField> fields_;
};

class kroXOListQualifier : public kroXOQualifier {
 public:
  void AddClause(std::u16string_view clause) override;
  bool Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) override;
  int32_t Kind() const override { return 4; }
  std::u16string_view KindName() const override { return u"LIST"; }
  bool IsList() const override { return true; }

 private:
  std::vector<kroString> keys_;
  std::vector<kroString> values_;
};

class kroXOStringQualifier : public kroXOQualifier {
 public:
  bool Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) override;
  // The kind code is that of LIST, as callers have always seen it.
  int32_t Kind() const override { return 4; }
  std::u16string_view KindName() const override { return u"STRING"; }
  bool IsString() const override { return true; }
  bool ClauseMentions(std::u16string_view name, size_t i) const override;
  // The 256-entry table between two character sets, none when there is no such table.
  static const char16_t* TranslationTable(std::u16string_view from, std::u16string_view to);

 private:
  bool ApplyClause(std::u16string_view clause, const kroXOQualifiedValue& in, kroXOQualifiedValue& out);
};

class kroXORangeQualifier : public kroXOQualifier {
 public:
  void AddClause(std::u16string_view clause) override;
  bool Convert(const kroXOQualifiedValue& in, kroXOQualifiedValue& out) override;
  int32_t Kind() const override { return 5; }
  std::u16string_view KindName() const override { return u"RANGE"; }
  bool IsRange() const override { return true; }
  double Low() const { return low_; }
  double High() const { return high_; }

 private:
  double low_ = 0;
  double high_ = 0;
};

}  // namespace qebo::pvobjmodel
