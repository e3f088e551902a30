// The e-mail component: building the message, the SMTP exchange step by step,
// and the background send on a private copy.

#include "VURuMail.h"

#include <sys/stat.h>

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace {

// The mailer header names our own component and nothing else.
constexpr const char* kMailerVURuMail = "VURuMail";

// One background send at a time in the whole process.
std::mutex& TravaEnviosMail() {
  static std::mutex m;
  return m;
}

struct EstadoGanchosMail {
  std::mutex m;
  TVURuDespachante despachante;
  TVURuFalhaEnvioMail falha;
  std::condition_variable fim;
  int ativos = 0;  // background sends not yet ended
};

EstadoGanchosMail& GanchosMail() {
  static EstadoGanchosMail e;
  return e;
}

// Runs f on the main thread through the installed dispatcher and waits for it;
// without a dispatcher, here. An exception f raises comes back to this thread.
void NoPrincipalMail(const std::function<void()>& f) {
  TVURuDespachante d;
  {
    std::lock_guard<std::mutex> g(GanchosMail().m);
    d = GanchosMail().despachante;
  }
  if (!d) {
    f();
    return;
  }
  struct Espera {
    std::mutex m;
    std::condition_variable cv;
    bool feito = false;
    std::exception_ptr erro;
  };
  auto e = std::make_shared<Espera>();
  d([e, &f] {
    try {
      f();
    } catch (...) {
      e->erro = std::current_exception();
    }
    std::lock_guard<std::mutex> g(e->m);
    e->feito = true;
    e->cv.notify_all();
  });
  std::unique_lock<std::mutex> lk(e->m);
  e->cv.wait(lk, [&] { return e->feito; });
  if (e->erro) std::rethrow_exception(e->erro);
}

// The address of an entry: the text between "<" and ">" when it has them.
std::string EnderecoDaEntradaMail(const std::string& entrada) {
  const std::size_t a = entrada.rfind('<');
  if (a != std::string::npos) {
    const std::size_t b = entrada.find('>', a);
    if (b != std::string::npos) return Trim(std::string_view(entrada).substr(a + 1, b - a - 1));
  }
  return Trim(entrada);
}

std::string NomeSemPastaMail(const std::string& caminho) {
  const std::size_t p = caminho.find_last_of("/\\");
  return p == std::string::npos ? caminho : caminho.substr(p + 1);
}

void RemoverCabecalhoMail(TStringList& extras, std::string_view nome) {
  for (int i = extras.Count() - 1; i >= 0; --i) {
    const std::string& l = extras[i];
    if (l.size() > nome.size() && SameText(std::string_view(l).substr(0, nome.size()), nome) &&
        l[nome.size()] == ':')
      extras.Delete(i);
  }
}

}  // namespace

// ---- Attachments ----

void TMailAttachment::Clear() {
  FileName.clear();
  Description.clear();
  Stream.str("");
  Stream.clear();
}

void TMailAttachment::Assign(const TMailAttachment& Source) {
  FileName = Source.FileName;
  Description = Source.Description;
  Disposition = Source.Disposition;
  Stream.str(Source.Stream.str());
  Stream.clear();
}

TMailAttachment* TMailAttachments::New() {
  auto* a = new TMailAttachment;
  Add(a);
  return a;
}

// ---- Component ----

TVURuMail::TVURuMail(TComponent* AOwner) : TVURuComponent(AOwner) {}

// The linked components hear of the removal while this is still an e-mail component.
TVURuMail::~TVURuMail() { AvisarLiberacao(); }

void TVURuMail::SetAttempts(int Value) {
  fAttempts = static_cast<std::uint8_t>(Value < 1 ? 1 : (Value > 255 ? 255 : Value));
}

void TVURuMail::Assign(const TObject* Source) {
  const auto* o = dynamic_cast<const TVURuMail*>(Source);
  if (!o) throw Exception("Source must be TVURuMail");
  if (o == this) return;
  SetHost(o->GetHost());
  SetPort(o->GetPort());
  SetUsername(o->GetUsername());
  SetPassword(o->GetPassword());
  SetSetSSL(o->GetSetSSL());
  SetSetTLS(o->GetSetTLS());
  Priority = o->Priority;
  ReadingConfirmation = o->ReadingConfirmation;
  DeliveryConfirmation = o->DeliveryConfirmation;
  IsHTML = o->IsHTML;
  UseThread = o->UseThread;
  TimeOut = o->TimeOut;
  fAttempts = o->fAttempts;
  From = o->From;
  FromName = o->FromName;
  Subject = o->Subject;
  DefaultCharset = o->DefaultCharset;
  IDECharset = o->IDECharset;
  OnBeforeMailProcess = o->OnBeforeMailProcess;
  OnAfterMailProcess = o->OnAfterMailProcess;
  OnMailProcess = o->OnMailProcess;
  OnMailException = o->OnMailException;
  Tag = o->Tag;
  for (const TMailAttachment* a : o->fAttachments) fAttachments.New()->Assign(*a);
  fAltBody = o->fAltBody;
  fBody = o->fBody;
  fReplyTo = o->fReplyTo;
  fBCC = o->fBCC;
  const TCabecalhoMime& h = o->fMIMEMess.Cabecalho;
  fMIMEMess.Cabecalho.Para = h.Para;
  fMIMEMess.Cabecalho.CC = h.CC;
  fMIMEMess.Cabecalho.Organizacao = h.Organizacao;
  fMIMEMess.Cabecalho.Extras = h.Extras;
  fMIMEMess.Cabecalho.Data = h.Data;
  fMIMEMess.Cabecalho.Mailer = h.Mailer;
}

void TVURuMail::Clear() {
  ClearAttachments();
  fMIMEMess.Clear();
  fReplyTo.Clear();
  fBCC.Clear();
  Subject.clear();
  fAltBody.Clear();
  fBody.Clear();
}

void TVURuMail::AddEmailsToList(const std::string& aEmail, TStringList& aList) {
  const std::string e = Trim(aEmail);
  const char d = DetectarDelimitador(e, ";,|");
  if (d == ' ') aList.Add(e);
  else AdicionarTextoDelimitado(e, d, aList, '"');
}

void TVURuMail::AddAddress(const std::string& aEmail, const std::string& aName) {
  if (!Trim(aName).empty()) fMIMEMess.Cabecalho.Para.Add("\"" + aName + "\" <" + aEmail + ">");
  else AddEmailsToList(aEmail, fMIMEMess.Cabecalho.Para);
}

void TVURuMail::AddReplyTo(const std::string& aEmail, const std::string& aName) {
  if (!Trim(aName).empty()) fReplyTo.Add("\"" + aName + "\" <" + aEmail + ">");
  else AddEmailsToList(aEmail, fReplyTo);
}

void TVURuMail::AddCC(const std::string& aEmail, const std::string& aName) {
  if (!Trim(aName).empty()) fMIMEMess.Cabecalho.CC.Add("\"" + aName + "\" <" + aEmail + ">");
  else AddEmailsToList(aEmail, fMIMEMess.Cabecalho.CC);
}

void TVURuMail::AddBCC(const std::string& aEmail) { AddEmailsToList(aEmail, fBCC); }

void TVURuMail::AddAttachment(const std::string& aFileName, const std::string& aDescription,
                              TMailAttachmentDisposition aDisposition) {
  struct stat st{};
  if (::stat(aFileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    DoMailException(Exception("Add Attachment: File not Exists."));
  std::ifstream f(aFileName, std::ios::binary);
  std::stringstream conteudo;
  conteudo << f.rdbuf();
  if (!f && !f.eof()) DoMailException(EFOpenError("Add Attachment: " + aFileName));
  TMailAttachment* a = fAttachments.New();
  a->FileName = aFileName;
  a->Description = aDescription.empty() ? NomeSemPastaMail(aFileName) : aDescription;
  a->Disposition = aDisposition;
  a->Stream.str(conteudo.str());
}

void TVURuMail::AddAttachment(std::istream* aStream, const std::string& aDescription,
                              TMailAttachmentDisposition aDisposition) {
  if (!aStream) DoMailException(Exception("Add Attachment: Access Violation."));
  std::string descricao = aDescription;
  if (Trim(descricao).empty()) descricao = "file_" + FormatDateTime("hhnnsszzz", Now());
  aStream->clear();
  aStream->seekg(0);
  std::stringstream conteudo;
  conteudo << aStream->rdbuf();
  TMailAttachment* a = fAttachments.New();
  a->FileName = descricao;
  a->Description = descricao;
  a->Disposition = aDisposition;
  a->Stream.str(conteudo.str());
}

void TVURuMail::MailProcess(TMailStatus aStatus) {
  if (OnMailProcess) OnMailProcess(this, aStatus);
}

void TVURuMail::BuildMimeMess() {
  if (OnBeforeMailProcess) OnBeforeMailProcess(this);
  MailProcess(pmsStartProcess);
  MailProcess(pmsConfigHeaders);

  TCabecalhoMime& h = fMIMEMess.Cabecalho;
  h.Charset = DefaultCharset;
  h.CharsetOrigem = IDECharset;
  h.Assunto = Subject;
  h.De = Trim(FromName).empty() ? From : "\"" + FromName + "\" <" + From + ">";
  h.ResponderPara = fReplyTo;
  h.Prioridade = Priority;
  // A message built twice carries each receipt request once.
  RemoverCabecalhoMail(h.Extras, "Disposition-Notification-To");
  RemoverCabecalhoMail(h.Extras, "Return-Receipt-To");
  if (ReadingConfirmation) h.Extras.Insert(0, "Disposition-Notification-To: " + h.De);
  if (DeliveryConfirmation) h.Extras.Insert(0, "Return-Receipt-To: " + h.De);
  h.Mailer = kMailerVURuMail;

  MailProcess(pmsAddingMimeParts);
  const std::string charset = NomeCharsetMime(DefaultCharset);
  const bool alternativa = IsHTML && fBody.Count() > 0 && fAltBody.Count() > 0;
  TParteMime& raiz = fMIMEMess.Raiz;
  raiz = TParteMime();
  raiz.Tipo = alternativa ? "multipart/alternative" : "multipart/mixed";
  raiz.Charset = charset;
  TParteMime* pai = &raiz;

  if (fAltBody.Count() > 0) {
    TParteMime* p = raiz.AdicionarParte();
    p->Tipo = "text/plain";
    p->Charset = charset;
    p->Descricao = "Message text";
    p->Disposicao = "inline";
    p->Conteudo = TextoParaCharsetMime(fAltBody.Text(), IDECharset, DefaultCharset);
  }
  if (alternativa) {
    pai = raiz.AdicionarParte();
    pai->Tipo = "multipart/related";
    pai->Charset = charset;
  }
  const std::string html = fBody.Text();
  if (IsHTML && fBody.Count() > 0) {
    TParteMime* p = pai->AdicionarParte();
    p->Tipo = "text/html";
    p->Charset = charset;
    p->Descricao = "HTML text";
    p->Disposicao = "inline";
    p->Conteudo = TextoParaCharsetMime(html, IDECharset, DefaultCharset);
  }
  const std::string htmlMinusculo = AnsiLowerCase(html);
  for (const TMailAttachment* a : fAttachments) {
    TParteMime* p = pai->AdicionarParte();
    p->Tipo = TipoMimeDoArquivo(a->FileName);
    p->Descricao = a->Description;
    p->Disposicao = a->Disposition == adInline ? "inline" : "attachment";
    p->NomeArquivo = NomeSemPastaMail(a->FileName);
    p->Conteudo = a->Stream.str();
    // An HTML body that shows the attachment ("cid:" + its description) finds
    // it by this id.
    if (IsHTML && htmlMinusculo.find(":" + AnsiLowerCase(a->Description)) != std::string::npos)
      p->IdConteudo = "<" + a->Description + ">";
  }
  fBuffer = fMIMEMess.Codificar();
}

void TVURuMail::SaveToFile(const std::string& AFileName) {
  BuildMimeMess();
  if (!AFileName.empty()) {
    std::ofstream f(AFileName, std::ios::binary | std::ios::trunc);
    f << fBuffer;
    if (!f) {
      Clear();
      throw EFCreateError("Não foi possível gravar o arquivo \"" + AFileName + "\".");
    }
  }
  Clear();
}

bool TVURuMail::SaveToStream(std::ostream& AStream) const {
  AStream.write(fBuffer.data(), static_cast<std::streamsize>(fBuffer.size()));
  return static_cast<bool>(AStream);
}

void TVURuMail::Send(bool UseThreadNow) {
  if (UseThreadNow) SendInThread();
  else SendMailNow();
}

void TVURuMail::DoMailException(const std::exception& E) {
  if (OnMailException) {
    bool throwIt = true;
    OnMailException(this, E, throwIt);
    if (!throwIt) throw EAbort();
  }
  // The failure's own class reaches the caller.
  if (const auto* a = dynamic_cast<const EFOpenError*>(&E)) throw *a;
  if (const auto* a = dynamic_cast<const Exception*>(&E)) throw *a;
  throw Exception(E.what());
}

void TVURuMail::RaiseMailError(const std::string& Msg) {
  fLastSmtpError = Msg;
  MailProcess(pmsError);
  DoMailException(Exception(Msg));
}

void TVURuMail::SendMailNow() {
  try {
    BuildMimeMess();
    fSMTP.Timeout = TimeOut > 0 ? TimeOut : 60000;
    fSMTP.ConnectionTimeout = TimeOut > 0 ? TimeOut : 60000;
    fSMTP.DSNNotify.clear();
    MailProcess(pmsLoginSMTP);
    if (GetHost().empty()) RaiseMailError("SMTP Error: Server not informed");

    // Every step is tried up to Attempts times; each failed try adds the
    // server's answer once to the text that a final failure carries.
    std::string resultados;
    auto passo = [&](const std::function<bool()>& tentar, const char* mensagem) {
      for (int i = 0; i < fAttempts; ++i) {
        if (tentar()) return;
        const std::string r = fSMTP.ResultString();
        if (!Trim(r).empty() && resultados.find(r) == std::string::npos)
          resultados += (resultados.empty() ? "" : "\r\n") + r;
      }
      fSMTP.Desconectar();
      RaiseMailError(std::string(mensagem) + "\r\n" + resultados);
    };

    passo([&] { return fSMTP.Login(); }, "SMTP Error: Unable to Login.");
    if (DeliveryConfirmation) {
      if (fSMTP.FindCap("DSN").empty()) {
        fSMTP.Desconectar();
        RaiseMailError("SMTP Error: The SMTP Server does not support Delivery Status Notification");
      }
      fSMTP.DSNNotify = "SUCCESS,FAILURE";
    }
    MailProcess(pmsStartSends);
    const std::string remetente = EnderecoDaEntradaMail(From);
    passo([&] { return fSMTP.MailFrom(remetente, static_cast<std::int64_t>(fBuffer.size())); },
          "SMTP Error: Unable to send MailFrom.");
    auto destinos = [&](const TStringList& lista, const char* mensagem) {
      for (const std::string& e : lista) {
        const std::string endereco = EnderecoDaEntradaMail(e);
        if (endereco.empty()) continue;
        passo([&] { return fSMTP.MailTo(endereco); }, mensagem);
      }
    };
    MailProcess(pmsSendTo);
    destinos(fMIMEMess.Cabecalho.Para, "SMTP Error: Unable to send MailTo.");
    if (fMIMEMess.Cabecalho.CC.Count() > 0) {
      MailProcess(pmsSendCC);
      destinos(fMIMEMess.Cabecalho.CC, "SMTP Error: Unable to send CC list.");
    }
    if (fBCC.Count() > 0) {
      MailProcess(pmsSendBCC);
      destinos(fBCC, "SMTP Error: Unable to send BCC list.");
    }
    MailProcess(pmsSendData);
    passo([&] { return fSMTP.MailData(fBuffer); }, "SMTP Error: Unable to send Mail data.");
    MailProcess(pmsLogoutSMTP);
    passo([&] { return fSMTP.Logout(); }, "SMTP Error: Unable to Logout.");
    MailProcess(pmsDone);
    if (OnAfterMailProcess) OnAfterMailProcess(this);
  } catch (...) {
    fSMTP.Desconectar();
    Clear();
    throw;
  }
  Clear();
}

// ---- Background send ----

struct TVURuMailThread {
  // Runs on the worker: the copy is sent under the process-wide lock, its
  // events forwarded to the main thread, and freed at the end in every case.
  static void Executar(std::unique_ptr<TVURuMail> copia) {
    const TNotifyEvent antes = copia->OnBeforeMailProcess;
    const TNotifyEvent depois = copia->OnAfterMailProcess;
    const TVURuOnMailProcess progresso = copia->OnMailProcess;
    const TVURuOnMailException falha = copia->OnMailException;
    {
      std::lock_guard<std::mutex> trava(TravaEnviosMail());
      if (antes) copia->OnBeforeMailProcess = [&](TObject* s) { NoPrincipalMail([&] { antes(s); }); };
      if (depois) copia->OnAfterMailProcess = [&](TObject* s) { NoPrincipalMail([&] { depois(s); }); };
      if (progresso)
        copia->OnMailProcess = [&](TVURuMail* m, TMailStatus st) { NoPrincipalMail([&] { progresso(m, st); }); };
      // A failure is always taken here (the send ends silently): the caller's
      // handler sees it on the main thread, or else the program's failure hook.
      bool relatada = false;
      copia->OnMailException = [&](TVURuMail* m, const std::exception& E, bool& ThrowIt) {
        bool lancar = false;
        relatada = true;
        if (falha) NoPrincipalMail([&] { falha(m, E, lancar); });
        else Relatar(m, E.what());
        ThrowIt = false;
      };
      copia->UseThread = false;
      try {
        copia->SendMailNow();
      } catch (const EAbort&) {
      } catch (const std::exception& e) {
        // A failure outside the SMTP steps (a handler that raised): still told.
        if (!relatada) Relatar(copia.get(), e.what());
      } catch (...) {
        if (!relatada) Relatar(copia.get(), "Erro desconhecido no envio de e-mail");
      }
      copia.reset();
    }
    std::lock_guard<std::mutex> g(GanchosMail().m);
    --GanchosMail().ativos;
    GanchosMail().fim.notify_all();
  }

  static void Relatar(TVURuMail* m, const std::string& mensagem) {
    TVURuFalhaEnvioMail gancho;
    {
      std::lock_guard<std::mutex> g(GanchosMail().m);
      gancho = GanchosMail().falha;
    }
    try {
      if (gancho) NoPrincipalMail([&] { gancho(m, mensagem); });
      else std::fprintf(stderr, "Falha no envio de e-mail: %s\n", mensagem.c_str());
    } catch (...) {
      std::fprintf(stderr, "Falha no envio de e-mail: %s\n", mensagem.c_str());
    }
  }
};

void TVURuMail::SendInThread() {
  auto copia = std::make_unique<TVURuMail>(nullptr);
  copia->Assign(this);
  {
    std::lock_guard<std::mutex> g(GanchosMail().m);
    ++GanchosMail().ativos;
  }
  try {
    std::thread(TVURuMailThread::Executar, std::move(copia)).detach();
  } catch (...) {
    std::lock_guard<std::mutex> g(GanchosMail().m);
    --GanchosMail().ativos;
    throw;
  }
}

void DefinirDespachanteMail(TVURuDespachante Despachante) {
  std::lock_guard<std::mutex> g(GanchosMail().m);
  GanchosMail().despachante = std::move(Despachante);
}

void DefinirFalhaEnvioMail(TVURuFalhaEnvioMail Gancho) {
  std::lock_guard<std::mutex> g(GanchosMail().m);
  GanchosMail().falha = std::move(Gancho);
}

namespace quorvi::internal {
void AguardarEnviosMail() {
  std::unique_lock<std::mutex> lk(GanchosMail().m);
  GanchosMail().fim.wait(lk, [] { return GanchosMail().ativos == 0; });
}
}  // namespace quorvi::internal
