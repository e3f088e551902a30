#pragma once
// Tdmnotasdestinadas: what the operations on the NF-e addressed to the company
// share. One NF-e component with its A4 DANFE printer, the company's identity,
// the table dfe, the working folders under "ImportacaoNfe" and the status logs
// under "Log\DFe". It holds no widgets: the list form shows what it reports.
//
// Every operation first reads the station's NFC-e settings again
// (ConfigurarComponente), so a change of settings counts from the next one.
// The web-service calls are made outside any transaction; each write that
// follows is short and stands on its own.

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "VURuNFeComponente.h"
#include "VURuNFeDANFeRL.h"
#include "VURuRetDistDFeInt.h"

// One row of the list as the list query reads it (null columns read as 0 or
// empty); `selecionado` is the tick kept in memory only.
struct TNotaDestinada {
  QString selecionado = QStringLiteral("N");
  int id_dfe = 0;
  int id_empresa = 0;
  QString chave, nsu, cnpj, ie, nome;
  QDate dataemissao;
  QDateTime dhrecebimento;
  double valor = 0;
  QString dig, nprot;
  int nseqevento = 0;
  int tipo_nf = 0;
  int situacao_nf = 0;
  int situacao_conf = 0;
  int situacao_xml = 0;
  int numero = 0;
  int serie = 0;
  int cod_compra = 0;
  QDateTime dhregevento;
  int cstat = 0;
  QString xmotivo, nprotevento;
};

// Status codes of an event result that mean the authority holds the event:
// registered and linked (135), registered only (136), or already registered
// before (573, a repeated event).
bool EventoManifestacaoRegistrado(int cstat);

// The manifestation status an event type records in situacao_conf.
int SituacaoConfDoEvento(TVURuTpEvento tipo);

// A key taken from an answer is used in SQL and file names only when it is
// 44 digits.
bool ChaveValida(const QString& chave);


class Tdmnotasdestinadas {
 public:
  // The company is the session's; the connection the main one unless given.
  explicit Tdmnotasdestinadas(QSqlDatabase conexao = {}, int id_empresa = -1);
  ~Tdmnotasdestinadas();
  Tdmnotasdestinadas(const Tdmnotasdestinadas&) = delete;
  Tdmnotasdestinadas& operator=(const Tdmnotasdestinadas&) = delete;

  // The module while the list is shown (set by whoever creates both).
  static Tdmnotasdestinadas* dmnotasdestinadas;

  TVURuNFe VURuNFe;
  TVURuNFeDANFeRL VURuNFeDANFeRL1;

  // ---- Module (shared by every operation) ----
  void DataModuleCreate();
  void CarregaEmpresa();
  void ConfigurarComponente();
  QString PastaImportacao();
  void SalvarLog(const QStringList& PStStatus);
  QString LerUltimoNSU();
  // Never lowers the stored NSU nor blanks it: the next walk would repeat
  // what the authority already delivered.
  void GravarUltimoNSU(const QString& nsu);
  // Records an event result on a row: code and reason always; the
  // manifestation status with the event's time, protocol, XML and sequence
  // only when the authority holds the event.
  void GravarEvento(int id_dfe, TVURuTpEvento tipo, int nseq, const QString& xml, const QString& protocolo,
                    const QDateTime& dhregevento, const QString& xmotivo, int cstat);

  // ---- Distribution walk ----
  // PLbsinc receives the status texts as the walk goes (or nothing).
  void Sincronizar(const std::function<void(const QString&)>& PLbsinc = {});

  // ---- Manifestation, download, export and print ----
  // PQrNotas: the list's rows from the first; the ticked ones are acted on.
  void EnviaManifesto(const QList<TNotaDestinada>& PQrNotas, int PEvento, QString& resultado);
  void DownloadXML(const QList<TNotaDestinada>& PQrNotas, QString& resultado);
  void BaixarXMLPorChave(int id_dfe, const QString& chave, QString& resultado);
  void ExportarXML(int PCodNfedestinada, const QString& PPathSalvar, QString& arquivo);
  void ExportarXMLPDF(int PCodNfedestinada, const QString& PPathSalvar);
  void ImprimirNFe(int PCodNfedestinada, bool PRetrato);

  void CarregarNotaDFe(int id_dfe, bool levanta);
  void CarregarXMLNota(bool levanta);
  void GravarXMLArquivo(const QString& pasta, QString& arquivo);
  void GerarPDF(const QString& pasta);
  void ImprimirDANFE(bool preview);

  QString FCnpj;
  QString FUF;
  int FCUF = -1;
  int FNFeSituacao = 0;
  QString FArquivoLog;

  QSqlDatabase Conexao() const { return db_; }
  int Empresa() const { return empresa_; }

 private:
  // The walk's handling of one distributed document; false, with nothing
  // stored, for a document whose key cannot be read (the walk stops before it).
  struct Documento;
  bool ProcessaDocumento(const TdocZipCollectionItem& doc, const QString& temMais, QString& nsuAtual,
                         QStringList& log);
  QString PastaBase() const;

  QSqlDatabase db_;
  int empresa_;
  // The row loaded by CarregarNotaDFe (for the XML the note came from).
  QString xmlCarregado_;
};
