#pragma once
// Recording fakes of fiscal issuing and of the TEF card component, for the tests
// of the closings: each call is kept, and either can be told to refuse (or the
// issuer to fail to communicate). The issuer writes the document into the sale
// row on the closing's connection, as the real back ends do.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

#include "uServicosFechamento.h"
#include "uServicosVenda.h"

namespace quorvi::test {

class EmissorGravador final : public TEmissorFiscal {
 public:
  TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int, const QString& textoTef,
                         QSqlDatabase conexao) override {
    chamadas.push_back(id_venda);
    tef = textoTef;
    if (lanca) throw std::runtime_error("sem comunicação");
    TResultadoFiscal r;
    r.emitido = !recusa;
    r.codigoRet = 1999;
    r.mensagem = recusa ? QStringLiteral("Rejeição") : QString();
    r.numero = 77;
    r.chave = QStringLiteral("CHAVE");
    if (r.emitido) {
      // As the issuers do: the document goes into the sale row.
      QSqlQuery q(conexao);
      q.prepare(QStringLiteral("update venda set tipofiscal = ?, numero_cupom = 77, ven_038 = 'CHAVE'"
                               " where ven_001 = ?"));
      q.addBindValue(TipoFiscal(documento));
      q.addBindValue(id_venda);
      q.exec();
    }
    return r;
  }
  std::vector<int> chamadas;
  QString tef;
  bool recusa = false;
  bool lanca = false;
};

class TefGravador final : public TTefCartao {
 public:
  void BloquearMouseTeclado(bool b) override { bloqueado = b; }
  bool Inicializado(int) override { return true; }
  void Inicializar(int) override {}
  TTransacaoTef CRT(double valor, const QString&, const QString& documento, int) override {
    cobrancas.push_back(valor);
    documentos.push_back(documento);
    TTransacaoTef t;
    t.aprovada = !recusa;
    t.autorizacao = QStringLiteral("AUT%1").arg(cobrancas.size());
    t.comprovante = QStringLiteral("COMPROVANTE");
    return t;
  }
  void ImprimirTransacoesPendentes() override { ++impressoes; }
  bool Cancelar(const TTransacaoTef& t, double) override {
    canceladas << t.autorizacao;
    return true;
  }
  std::vector<double> cobrancas;
  QStringList documentos, canceladas;
  int impressoes = 0;
  bool recusa = false;
  bool bloqueado = false;
};

}  // namespace quorvi::test
