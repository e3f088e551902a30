#pragma once
// Recording fakes of fiscal issuing and of the TEF card component, for the tests
// of the closings: each call is kept, and either can be told to refuse (or the
// issuer to fail to communicate, and what it says later of a document's fate).

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "VURuDinheiro.h"
#include "uServicosFechamento.h"
#include "uServicosVenda.h"

namespace quorvi::test {

class EmissorGravador final : public TEmissorFiscal {
 public:
  TResultadoFiscal Emite(TDocumentoFiscal, int id_venda, int, const QString& textoTef) override {
    chamadas.push_back(id_venda);
    tef = textoTef;
    if (lanca) throw std::runtime_error("sem comunicação");
    TResultadoFiscal r;
    r.emitido = !recusa;
    r.codigoRet = 1999;
    r.mensagem = recusa ? QStringLiteral("Rejeição") : QString();
    r.numero = 77;
    r.chave = QStringLiteral("CHAVE");
    if (r.emitido) r.aviso = aviso;
    if (r.emitido) emitidas.push_back(id_venda);
    return r;
  }
  // What a later question about a document is told: issued when it was (or when
  // `consulta` says so), else `consulta`.
  TSituacaoDocumento Consulta(TDocumentoFiscal, int id_venda, int, TResultadoFiscal& r) override {
    ++consultas;
    const bool emitida = std::find(emitidas.begin(), emitidas.end(), id_venda) != emitidas.end();
    if (emitida || consulta == TSituacaoDocumento::Emitido) {
      r.emitido = true;
      r.numero = 77;
      r.chave = QStringLiteral("CHAVE");
      return TSituacaoDocumento::Emitido;
    }
    return consulta;
  }
  std::vector<int> chamadas, emitidas;
  QString tef;
  QString aviso;  // what an issued document's notice says (off line, ...)
  bool recusa = false;
  bool lanca = false;
  TSituacaoDocumento consulta = TSituacaoDocumento::NaoEmitido;
  int consultas = 0;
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
    t.valor = CurrencyDinheiro(valor);  // the amount asked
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
