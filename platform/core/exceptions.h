/*
 * Root of the platform's exceptions: each one keeps its message and names its own class, and the
 * error boxes show both.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Failures carry a class name and a message; the error boxes show both.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString &message() const { return m_message; }
    virtual const char *className() const { return "Exception"; }
    // The pointer points into m_utf8, so it stays valid as long as the exception object does.
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Inherits the base's constructors and returns the stringized name. A caught EZeroDivide therefore
// reports "EZeroDivide" even when it is handled as EMathError.
#define DECLARE_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                          \
    public:                                                             \
        using Base::Base;                                               \
        const char *className() const override { return #Name; }        \
    };

DECLARE_EXCEPTION(EDatabaseError, Exception)
DECLARE_EXCEPTION(EConvertError, Exception)
DECLARE_EXCEPTION(EMathError, Exception)
DECLARE_EXCEPTION(EZeroDivide, EMathError)
DECLARE_EXCEPTION(EInvalidOp, EMathError)
DECLARE_EXCEPTION(EOverflow, EMathError)
