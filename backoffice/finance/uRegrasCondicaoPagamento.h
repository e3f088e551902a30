#pragma once
// The rules of the payment term editor, without widgets: the rows that
// "Gerar parcelas" makes, the checks before the header is saved, and reading and
// writing a term's rows.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "Funcao_DB.h"

struct TParcelaCondicao {
  int nro_parcela = 0;
  int dias_prazo = 0;
};

// The field a refusal puts the focus on.
enum class CampoCondicao { NumeroParcelas, Periodicidade };

struct TRecusaCondicao {
  QString mensagem;
  CampoCondicao campo;
};

// The rows of a term of `numero_parcelas` rows `periodicidade` days apart: with a
// down payment the delays are 0, p, 2p ... (n-1)p; without, p, 2p ... np. A count
// or periodicity that is empty or negative is refused and the rows are kept.
std::optional<TRecusaCondicao> GeraParcelasCondicao(const QVariant& numero_parcelas,
                                                    const QVariant& periodicidade, bool possui_entrada,
                                                    std::vector<TParcelaCondicao>& parcelas);

// Before the header is saved: there must be rows, as many as the count.
std::optional<TRecusaCondicao> VerificaParcelasCondicao(const QVariant& numero_parcelas,
                                                        const std::vector<TParcelaCondicao>& parcelas);

// The next code of the company's terms, from the number allocator: inside the
// caller's transaction it is given back by a rollback.
int ProximoCodigoCondicao(int id_empresa, QSqlDatabase conexao = ConexaoPrincipal());

// The rows of a term, in order.
std::vector<TParcelaCondicao> CarregaParcelasCondicao(int id_condicaopagamento, int id_empresa,
                                                      QSqlDatabase conexao = ConexaoPrincipal());

// Replaces the term's rows by `parcelas`, in the caller's transaction.
void GravaParcelasCondicao(int id_condicaopagamento, int id_empresa,
                           const std::vector<TParcelaCondicao>& parcelas,
                           QSqlDatabase conexao = ConexaoPrincipal());
