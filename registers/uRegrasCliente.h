#pragma once
// The database rules of the customer and supplier registers, without widgets:
// the duplicate tax-number search, the address look-ups (postcode, city and the
// accent-insensitive matches of the names a company registry returns), the
// neighbourhood a registry look-up inserts, the registry's phone text and the
// manual movement of a customer's account.

#include <QString>

// The first other row of the company whose document, with dots, blanks and
// hyphens removed, matches `documento` with the same characters removed, read as
// "<id> - <name>"; empty when none. `idProprio` is the row being edited (0 for a
// new one), which never matches itself. The names are the caller's identifiers.
struct TColunasDocumento {
  QString Tabela, Documento, Id, Nome, Empresa;
};
QString DocumentoDuplicado(const TColunasDocumento& c, int idEmpresa, int idProprio,
                           const QString& documento);
// Dots, blanks and hyphens removed.
QString DocumentoSemPontuacao(const QString& documento);

// The postcode's row of `ceps` with its city and state; false when unknown.
struct TEnderecoCEP {
  int IdCidade = 0;
  QString Logradouro, Bairro, Cidade, UF;
};
bool BuscaCEP(const QString& cep, TEnderecoCEP& endereco);

// A city's name and state letters; false when the id does not exist.
bool BuscaCidade(int idCidade, QString& nome, QString& uf);

// The company's neighbourhood whose name equals `nome` without regard to accents
// and case; 0 when none (`bai_002` then empty).
int BuscaBairroSemAcento(int idEmpresa, const QString& nome, QString& bai_002);
// The neighbourhood a registry look-up inserts: active, delivery fee 0, created by
// `idUsuario` now; its id comes from the company's counter. Returns the id.
int CadastraBairro(int idEmpresa, int idUsuario, const QString& nome);
// The city of the state whose name equals `nome` without regard to accents and
// case; false when none.
bool BuscaCidadeSemAcento(const QString& nome, const QString& uf, int& idCidade, QString& cid_002);

// The registry's phone text holds up to two 14-character numbers with three
// characters between them: characters 1-14 and 18-31, blanks removed.
void SeparaTelefonesRegistro(const QString& telefone, QString& telefone1, QString& telefone2);

// A manual credit ("C") or debit (anything else) of `valor` on the customer's
// account with its reason. Refuses with its message (and returns false, writing
// nothing) a value not above 0, a blank reason, or a debit that the customer's
// credit limit does not allow.
bool LancaMovimentoManualCliente(int idCliente, const QString& tipo_movimento, double valor,
                                 const QString& observacao);
