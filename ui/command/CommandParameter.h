#pragma once
#include <cmath>
#include <cstdint>

// The parameter a command is run with: nothing, an integer, a real, or a
// pointer to a record of one named type. The record's type travels with the pointer, so
// a number from a script or a shortcut can never be taken for an address,
// and a reader asking for another type gets null.
class CommandParameter {
 public:
  enum class Kind { kNone, kInteger, kRecord, kReal };

  CommandParameter() = default;
  static CommandParameter Integer(int64_t value) {
    CommandParameter parameter;
    parameter.m_kind = Kind::kInteger;
    parameter.m_value = value;
    return parameter;
  }
  static CommandParameter Real(float value) {
    CommandParameter parameter;
    parameter.m_kind = Kind::kReal;
    parameter.m_real = value;
    return parameter;
  }
  template <class T>
  static CommandParameter Record(T* record) {
    CommandParameter parameter;
    parameter.m_kind = Kind::kRecord;
    parameter.m_record = record;
    parameter.m_type = TypeTag<T>();
    return parameter;
  }

  Kind GetKind() const { return m_kind; }
  // 0 unless an integer.
  int64_t GetInteger() const { return m_kind == Kind::kInteger ? m_value : 0; }
  // 0 unless a real.
  float GetReal() const { return m_kind == Kind::kReal ? m_real : 0.0f; }
  // Null unless a record of exactly this type.
  template <class T>
  T* GetRecord() const {
    return m_kind == Kind::kRecord && m_type == TypeTag<T>() ? static_cast<T*>(m_record)
                                                             : nullptr;
  }
  // Whether a command declared to take the kind may run with this: the kind
  // matches, a record is not null and a real is a number.
  bool Fits(Kind declared) const {
    if (m_kind != declared) return false;
    if (m_kind == Kind::kRecord) return m_record != nullptr;
    return m_kind != Kind::kReal || std::isfinite(m_real);
  }

 private:
  // One address per record type stands for the type.
  template <class T>
  static const void* TypeTag() {
    static const char tag = 0;
    return &tag;
  }

  Kind m_kind = Kind::kNone;
  int64_t m_value = 0;
  float m_real = 0.0f;
  void* m_record = nullptr;
  const void* m_type = nullptr;
};
