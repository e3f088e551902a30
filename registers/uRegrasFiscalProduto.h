#pragma once
// The product's tax classification apart from any widget: the code lists the
// fiscal page picks from, the NCM look-up that fills the CEST, the CEST mark of
// the goods that may be declared as made at a non-relevant scale, the three
// usual code sets and the check of the manufacturer's CNPJ before a save.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

// The items of one pick list: "(Nenhum)" (null) first, then "code - description"
// (cut to 200 characters) of every row, by code.
enum class ListaFiscal { Origem, CstIcms, Csosn, CstPis, CstCofins, Cfop };
QList<std::pair<QString, QVariant>> ItensListaFiscal(QSqlDatabase conexao, ListaFiscal lista, int empresa);

// An NCM typed or picked for the product.
struct TConsultaNcm {
  bool encontrado = false;      // the code is in ibpt
  std::optional<QString> cest;  // a CEST of that NCM (the lowest code when several)
};
TConsultaNcm ConsultaNcm(QSqlDatabase conexao, const QString& ncm);

// Whether the CEST is one of the goods of Annex XXVII (production at a
// non-relevant scale may be declared); false for an unknown or empty code.
bool CestAnexoXXVII(QSqlDatabase conexao, const QString& cest);

// A usual set of codes; each sets exactly these six columns.
struct TPresetFiscal {
  const char* botao;   // the button's caption
  const char* nome;    // its object name
  int origem;          // orm_codigo
  const char* cfop;    // cfop_consumidor
  int cst;             // cst_consumidor
  int csosn;           // cso_codigo
  int pis;             // pis_codigo_saida
  int cofins;          // cof_codigo_saida
};
inline constexpr TPresetFiscal kPresetsFiscais[] = {
    {"Definir Isento", "btDefinirIsento", 0, "5102", 40, 400, 49, 49},
    {"Definir Tributado", "btDefinirTributado", 0, "5102", 0, 102, 49, 49},
    {"Definir ST", "btDefinirST", 0, "5405", 60, 500, 49, 49},
};

// The manufacturer's CNPJ as it is stored: empty (null) unless the product is
// marked not relevant; true in `falta` when it is so marked and has none.
struct TCnpjFabricante {
  QVariant valor;
  bool falta = false;
};
TCnpjFabricante CnpjFabricanteAoSalvar(bool naoRelevante, const QVariant& cnpj);
