#pragma once
// The rules of the settings window without its widgets: the values of every key
// it edits (loaded from the station settings file with the window's fill-ins),
// the current company's row, the checks of a confirmation and the writing.
//
// Every refusal is checked before anything is written: a refused confirmation
// leaves the file, the payment forms and the company row as they were. The
// writes (payment forms, company row, settings file) then go together: the
// database under one transaction, the file written whole before it commits.

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <span>

#include "uChavesConfiguracao.h"

// Keys the window reads and writes by name rather than from a setting control.
struct TChaveExplicita {
  const char* Chave;
  TTipoChave Tipo;
  const char* Padrao;  // loaded when missing
};
std::span<const TChaveExplicita> ChavesExplicitas();

// A refused confirmation: the box and the key (or company column) whose control
// gets the focus ("" none) and the page to show (-1 none).
struct TRecusaConfiguracao {
  QString Texto;
  QString Titulo;
  QString Foco;
  int Pagina = -1;
};

// Production places in the order of the printing-mode check.
struct TLocalImpressao {
  const char* Chave;    // place key of the profile file
  const char* Caption;  // as the refusal names it
  const char* Modo;     // its mode key
};
std::span<const TLocalImpressao> LocaisImpressao();

class TConfiguracaoRegras {
 public:
  // Keys (upper case) to values: every catalogue key and every explicit key.
  QHash<QString, QVariant> Valores;
  // The company row: own columns and the joined display texts (cid_002, est_003,
  // pai_002, cod_ibge); secrets in clear.
  QVariantMap Empresa;

  // Loads every key from `arquivo` (the station settings file by default) by the
  // binding rule, with the window's fill-ins and spin ranges.
  void Carrega(const QString& arquivo = QString());
  // Opens the company row of `empresa` (secrets unprotected). False when there is none.
  bool AbreEmpresa(int empresa);
  // Whether a company row is open: only then is it checked, looked up and posted.
  bool EmpresaAberta() const { return empresaAberta_; }

  // The first refusal in the order of the confirmation, nothing when it may go
  // on. May set b_pdv_coletivo when no cash-register mode is chosen.
  std::optional<TRecusaConfiguracao> Valida();
  // Writes everything (see the header comment). Call after Valida().
  void Grava(const QString& arquivo = QString());
  // The payment forms of the company whose fiscal choice (emite_fiscal,
  // tipo_fiscal) Grava() would discard: all that have one while "Ocultar menu
  // fiscal" is off, none while it is on.
  int FormasComEscolhaFiscalDescartada() const;

  // The company page's look-ups; they change the row and may warn.
  // Fills city and street from the postal code; false when it is not known.
  bool AlteraCep(const QString& cep);
  // Sets the city, its name, state, country and IBGE code; aborts (after the
  // warning) for an unknown city.
  void AlteraCidade(const QVariant& cidade);
  // The edit mask of the document kind (1 CNPJ, 2 CPF, else none).
  static QString MascaraDocumento(int tipo);
  // Changes the document kind and rewrites the number into the new mask.
  void AlteraTipoDocumento(int tipo);

  QString Texto(const QString& chave) const { return Valores.value(chave).toString(); }
  bool Logico(const QString& chave) const { return Valores.value(chave).toBool(); }
  int Inteiro(const QString& chave) const { return Valores.value(chave).toInt(); }

  // Company columns posted back, in statement order.
  static const QStringList& ColunasEmpresa();
  // The company columns kept protected.
  static bool SegredoEmpresa(const QString& coluna);

 private:
  void GravaBanco();
  QString arquivoAberto_;
  int empresa_ = 0;
  bool empresaAberta_ = false;
};
