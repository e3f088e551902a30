#pragma once
// What an NFC-e station needs before its first sale, checked where the settings
// are saved: the company's registration, state and CNPJ, the environment, the
// security code, the series, a certificate that opens with its password and is
// still valid, the schema folder, and back ends that work on this system. Each
// problem is one Portuguese sentence naming what to mend; no widgets here.

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The schema folder as the settings give it ("" the one shipped beside the
// program; a relative one under the program's folder).
QString PastaSchemasConfigurada(const QString& configurada);
// What is wrong with `pasta` as the schema folder, naming it; empty when it holds
// the 4.00 schemas.
QString ProblemaPastaSchemas(const QString& pasta);

// A certificate file opened with its password.
struct TCertificadoLido {
  QString Titular;
  QString CNPJ;
  QString NumeroSerie;
  QDate Validade;
};
// Opens the PKCS#12 file with its password through OpenSSL. Throws Exception with
// the reason in Portuguese (no file, wrong password or not a certificate).
TCertificadoLido LeCertificadoArquivo(const QString& arquivo, const QString& senha);
// The certificate's data as "Testar certificado" shows them.
QString DescricaoCertificado(const TCertificadoLido& c);

// A problem and the key (or company column) whose control should get the focus.
struct TProblemaNFCe {
  QString Texto;
  QString Foco;
  int SubPagina = -1;  // of "NFE / NFCe", -1 the company page
};

// The station's NFC-e settings (upper-case keys) and the company row (its own
// columns plus est_003, the state of its address), checked in the order a user
// fills them; the first problem, nothing when the station can issue. `hoje` is
// the day an expiry is compared with.
std::optional<TProblemaNFCe> ProblemaNFCe(const std::function<QVariant(const char*)>& chave,
                                          const QVariantMap& empresa, const QDate& hoje);
