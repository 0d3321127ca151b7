#pragma once
// Exceptions of the program. Internal consistency checks (program faults, never user
// errors) raise EAssertionFailed; named failures raise EKorvexError or a subclass.

#include <QString>
#include <stdexcept>

class EKorvexError : public std::runtime_error {
public:
  explicit EKorvexError(const QString& message)
      : std::runtime_error(message.toStdString()), FMessage(message) {}
  const QString& Message() const { return FMessage; }

private:
  QString FMessage;
};

// A failed internal check. The message names the check and the unit it lives in.
class EAssertionFailed : public EKorvexError {
public:
  EAssertionFailed(const QString& check, const QString& unit)
      : EKorvexError(check + QStringLiteral("\r\nin unit ") + unit), FCheck(check) {}
  const QString& Check() const { return FCheck; }

private:
  QString FCheck;
};

// Failures of the operating system while reading or writing files.
class EStreamError : public EKorvexError {
public:
  using EKorvexError::EKorvexError;
};

[[noreturn]] void RaiseInternalError(const QString& check, const char* sourceFile);

#define KX_ASSERT(cond, check)                         \
  do {                                                 \
    if (!(cond)) RaiseInternalError((check), __FILE__); \
  } while (false)

#define KX_INTERNAL_ERROR(check) RaiseInternalError((check), __FILE__)
