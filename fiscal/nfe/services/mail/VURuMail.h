#pragma once
// TVURuMail: the e-mail component. It composes one message (plain text, HTML
// with its plain alternative, attachments from files or streams) and sends it
// over SMTP, trying every SMTP step up to `Attempts` times, reporting its
// progress through events. A send consumes the message: afterwards recipients,
// subject, bodies and attachments are empty, whatever the outcome.
//
// A background send works on a private copy of the component, one at a time in
// the whole process, so the component's own message stays as it was and the
// caller may compose the next one at once. The copy's events run on the
// program's main thread through the dispatcher the program installs
// (DefinirDespachanteMail); a failure that no OnMailException handler sees
// reaches the failure hook the program installs (DefinirFalhaEnvioMail), so it
// is never lost on the worker thread.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <sstream>
#include <string>

#include "VURuBase.h"
#include "VURuMailMime.h"
#include "VURuMailSMTP.h"

enum TMailStatus : std::uint8_t {
  pmsStartProcess, pmsConfigHeaders, pmsAddingMimeParts, pmsLoginSMTP, pmsStartSends, pmsSendTo, pmsSendCC,
  pmsSendBCC, pmsSendReplyTo, pmsSendData, pmsLogoutSMTP, pmsDone, pmsError
};

enum TMailAttachmentDisposition : std::uint8_t { adAttachment, adInline };

class TMailAttachment : public TObject {
 public:
  std::string FileName;
  std::string Description;
  std::stringstream Stream;  // the content, owned
  TMailAttachmentDisposition Disposition = adInline;

  void Clear();
  void Assign(const TMailAttachment& Source);  // the whole stream copied
};

class TMailAttachments : public TVURuObjectList<TMailAttachment> {
 public:
  TMailAttachments() : TVURuObjectList<TMailAttachment>(true) {}
  TMailAttachment* New();
  TMailAttachment* Objects(int Index) const { return Items(Index); }
};

class TVURuMail;
using TVURuOnMailProcess = std::function<void(TVURuMail* AMail, TMailStatus aStatus)>;
using TVURuOnMailException = std::function<void(TVURuMail* AMail, const std::exception& E, bool& ThrowIt)>;

class TVURuMail : public TVURuComponent {
 public:
  explicit TVURuMail(TComponent* AOwner = nullptr);
  ~TVURuMail() override;

  // Copies the settings, events, Tag, message and attachments of another
  // TVURuMail (attachments are appended); "Source must be TVURuMail" otherwise.
  void Assign(const TObject* Source);

  // The connection settings live in the SMTP client.
  const std::string& GetHost() const { return fSMTP.TargetHost; }
  void SetHost(const std::string& Value) { fSMTP.TargetHost = Value; }
  const std::string& GetPort() const { return fSMTP.TargetPort; }
  void SetPort(const std::string& Value) { fSMTP.TargetPort = Value; }
  const std::string& GetUsername() const { return fSMTP.Username; }
  void SetUsername(const std::string& Value) { fSMTP.Username = Value; }
  const std::string& GetPassword() const { return fSMTP.Password; }
  void SetPassword(const std::string& Value) { fSMTP.Password = Value; }
  bool GetSetSSL() const { return fSMTP.FullSSL; }
  void SetSetSSL(bool Value) { fSMTP.FullSSL = Value; }
  bool GetSetTLS() const { return fSMTP.AutoTLS; }
  void SetSetTLS(bool Value) { fSMTP.AutoTLS = Value; }
  std::uint8_t GetAttempts() const { return fAttempts; }
  void SetAttempts(int Value);  // below 1 stores 1

  TMessPriority Priority = MP_normal;
  bool ReadingConfirmation = false;
  bool DeliveryConfirmation = false;
  bool IsHTML = false;
  bool UseThread = false;
  int TimeOut = 0;  // ms; 0: the SMTP client's own
  std::string From;
  std::string FromName;
  std::string Subject;
  TMimeChar DefaultCharset = UTF_8;
  TMimeChar IDECharset = CP1252;

  TNotifyEvent OnBeforeMailProcess;
  TNotifyEvent OnAfterMailProcess;
  TVURuOnMailProcess OnMailProcess;
  TVURuOnMailException OnMailException;

  TClienteSMTP& SMTP() { return fSMTP; }
  TMensagemMime& MIMEMess() { return fMIMEMess; }
  const TMensagemMime& MIMEMess() const { return fMIMEMess; }
  TMailAttachments& Attachments() { return fAttachments; }
  TStringList& BCC() { return fBCC; }
  TStringList& ReplyTo() { return fReplyTo; }
  TStringList& AltBody() { return fAltBody; }
  TStringList& Body() { return fBody; }
  const std::string& GetLastSmtpError() const { return fLastSmtpError; }

  void Clear();
  void ClearAttachments() { fAttachments.Clear(); }
  void AddAddress(const std::string& aEmail, const std::string& aName = "");
  void AddReplyTo(const std::string& aEmail, const std::string& aName = "");
  void AddCC(const std::string& aEmail, const std::string& aName = "");
  void AddBCC(const std::string& aEmail);
  // One entry, or one per part when the text holds ";", "," or "|" (the first
  // of them found, in that order), double quotes grouping.
  void AddEmailsToList(const std::string& aEmail, TStringList& aList);
  void AddAttachment(const std::string& aFileName, const std::string& aDescription,
                     TMailAttachmentDisposition aDisposition = adInline);
  void AddAttachment(const std::string& aFileName) { AddAttachment(aFileName, "", adInline); }
  void AddAttachment(std::istream* aStream, const std::string& aDescription,
                     TMailAttachmentDisposition aDisposition = adInline);
  void AddAttachment(std::istream* aStream) { AddAttachment(aStream, "", adInline); }

  void BuildMimeMess();
  // Builds, writes the message to the file (when named) and clears it.
  void SaveToFile(const std::string& AFileName);
  // The last built message into the stream; false when writing failed.
  bool SaveToStream(std::ostream& AStream) const;
  void Send(bool UseThreadNow);
  void Send() { Send(UseThread); }
  void MailProcess(TMailStatus aStatus);

 private:
  friend struct TVURuMailThread;
  void SendMailNow();
  void SendInThread();
  [[noreturn]] void RaiseMailError(const std::string& Msg);
  [[noreturn]] void DoMailException(const std::exception& E);

  TClienteSMTP fSMTP;
  TMensagemMime fMIMEMess;
  std::string fBuffer;  // the last built message
  TStringList fAltBody;
  TStringList fBody;
  TMailAttachments fAttachments;
  TStringList fReplyTo;
  TStringList fBCC;
  std::uint8_t fAttempts = 3;
  std::string fLastSmtpError;
};

// How a background send's events reach the program's main thread: the worker
// hands each event to the dispatcher and waits until it has run. The Qt program
// installs one that queues the task to its user-interface thread; with none the
// events run on the worker thread itself.
void DefinirDespachanteMail(TVURuDespachante Despachante);

// Where a failed background send goes when the caller set no OnMailException:
// run on the main thread (through the dispatcher) with the component's copy
// and the failure's text; the program logs it and tells the user. With no hook
// installed the failure is written to the standard error.
using TVURuFalhaEnvioMail = std::function<void(TVURuMail* AMail, const std::string& Mensagem)>;
void DefinirFalhaEnvioMail(TVURuFalhaEnvioMail Gancho);

namespace quorvi::internal {
// Waits until no background send is running (tests, and the program before it
// ends, so no worker outlives what it uses).
void AguardarEnviosMail();
}  // namespace quorvi::internal
