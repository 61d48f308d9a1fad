#pragma once
// The words the user reads for an error that reached a window: the one
// place where an exception becomes a message. The data layer and the
// reports speak to developers (the engine's, the driver's or the library's
// own words); a refusal is worded for the user already; everything else the
// user learns only as an unexpected error.
//
//   lang::Refusal           its text
//   db::ConflictError       Msg.ChangedMeanwhile
//   db::Error (any kind)    the engine's or driver's message as it says it:
//                           a refused login and a missing database name the
//                           login and the database in the server's words
//   reports::Error          the library's message with the path
//   platform::FileError     the message with the path
//   anything else           Msg.UnexpectedError

#include <QString>
#include <exception>

namespace lang {

QString errorText(const std::exception& error);
// The same for whatever was thrown (a catch (...) passes
// std::current_exception()); fits platform::ErrorWording.
QString errorText(const std::exception_ptr& error);

}  // namespace lang
