#pragma once
// The rules of the monthly export of fiscal files to the accountant, without
// widgets: the month and year lists, the subject, the month's folders, reports
// and archives of each document kind, the ZIP archive of a folder's XML files,
// the attachments and the sender's name.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// "01 - Janeiro" to "12 - Dezembro".
QStringList MesesEnvioCFe();
// The previous and the current year of `hoje`.
QStringList AnosEnvioCFe(QDate hoje);
// The month offered: the one before `hoje`'s (December of the year before in
// January), as its first day.
QDate MesPadraoEnvioCFe(QDate hoje);
// "Arquivos de Cupom Fiscal %s %.2d/%s - %s".
QString AssuntoEnvioCFe(const QString& tipo, int mes, const QString& ano, const QString& empresa);
// The sender's name for the company's `identificador`; only one brand is known.
QString RemetenteEnvioCFe(const QString& identificador);

// The folders (ending in "/"), files and report indices of one kind for a
// month, under the program's folder.
struct TArquivosEnvioCFe {
  QString tipo;
  QString pasta_venda, pasta_cancelamento, pasta_correcao;  // correction: "NFE" only
  int indice_venda = 0, indice_cancelamento = 0;
  QString pdf_venda, pdf_cancelamento;
  QString zip_venda, zip_cancelamento, zip_correcao;

  // The existing files to send, in their order: the sales archive, the
  // cancellation archive, the sales PDF, the cancellation PDF, the correction
  // archive.
  QStringList Anexos() const;
};
TArquivosEnvioCFe ArquivosEnvioCFe(const QString& tipo, int ano, int mes);

// A folder that exists and holds anything.
bool PastaComArquivos(const QString& pasta);

// An archive that could not be written (the reason in what()).
class ECompactacao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The archive writing stopped by the caller.
class ECompactacaoCancelada : public std::runtime_error {
 public:
  ECompactacaoCancelada() : std::runtime_error("cancelado") {}
};

// Puts every "*.xml" of `pasta` into the ZIP archive `arquivo` (deflate level
// 7): the entries of an existing archive stay and the folder's files are added
// or replace the entries of their names. The archive is written to a temporary
// file of the folder and takes the name only when whole, so a failure (thrown
// as ECompactacao) or a stop (`segue` answering false before a file, thrown as
// ECompactacaoCancelada) leaves the old archive as it was and no temporary
// file. Returns the number of the folder's files put in.
int CompactaXmlPasta(const QString& pasta, const QString& arquivo,
                     const std::function<bool(int feito, int total)>& segue = {});
