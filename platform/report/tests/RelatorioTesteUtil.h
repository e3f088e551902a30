#pragma once
// Shared by the report tests: the sample master-detail report (waiters, their
// sales, the items of each sale, totals per waiter and in all) and the poppler and
// zbar tools that read back what the engine wrote.

#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <memory>

#include "Relatorio.h"

// The engine knows no locale: the program hands it the station's pt-BR format
// object. The tests stand below the program and bring a small formatter of their
// own with the same conventions (decimal comma, thousands dot, dd/MM/yyyy).
inline QString NumeroBRTeste(double valor, int casas, bool milhar) {
  QString s = QString::number(valor, 'f', casas < 0 ? 0 : casas);
  const bool negativo = s.startsWith(QLatin1Char('-'));
  if (negativo) s.remove(0, 1);
  const qsizetype ponto = s.indexOf(QLatin1Char('.'));
  QString inteiro = ponto < 0 ? s : s.left(ponto);
  const QString fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
  if (milhar)
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
  QString out = inteiro;
  if (!fracao.isEmpty()) out += QLatin1Char(',') + fracao;
  const bool zero = out.count(QLatin1Char('0')) + out.count(QLatin1Char(',')) + out.count(QLatin1Char('.')) == out.size();
  return negativo && !zero ? QLatin1Char('-') + out : out;
}
inline QString ValorBRTeste(double valor) { return NumeroBRTeste(valor, 2, true); }

class TFormatadorTeste final : public TFormatador {
 public:
  QString Numero(double valor, int casas, bool milhar) const override { return NumeroBRTeste(valor, casas, milhar); }
  QString Data(const QVariant& data) const override {
    const QDate d = data.metaType().id() == QMetaType::QDateTime ? data.toDateTime().date() : data.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : data.toString();
  }
  QString DataHora(const QVariant& dataHora) const override {
    const QDateTime d = dataHora.toDateTime();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : dataHora.toString();
  }
};

inline const TFormatador& FormatadorTeste() {
  static const TFormatadorTeste f;
  return f;
}

// Output of a tool, "" when it is not installed or fails.
inline QString SaidaFerramenta(const QString& programa, const QStringList& argumentos) {
  if (QStandardPaths::findExecutable(programa).isEmpty()) return {};
  QProcess p;
  p.start(programa, argumentos);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool TemFerramenta(const QString& programa) { return !QStandardPaths::findExecutable(programa).isEmpty(); }

// The PDF's text as `pdftotext -layout` reads it; pages are separated by "\f".
inline QString TextoPDF(const QString& arquivo) {
  return SaidaFerramenta(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
}

// 4 waiters x 4 sales x 6 items: sale s of waiter g has items worth s*10 + k + 0,25
// (k = 1..6); the sales come ordered by waiter.
struct TAmostraVendas {
  static constexpr int Garcons = 4, VendasPorGarcom = 4, ItensPorVenda = 6;
  static QString Garcom(int g) { return QStringList{"ALICE", "BRUNO", "CARLA", "DIEGO"}.at(g); }
  static double ValorItem(int venda, int k) { return venda * 10 + k + 0.25; }
  static double TotalGarcom(int g) {
    double t = 0;
    for (int v = 0; v < VendasPorGarcom; ++v)
      for (int k = 1; k <= ItensPorVenda; ++k) t += ValorItem(g * VendasPorGarcom + v + 1, k);
    return t;
  }
};

inline TRelatorio RelatorioVendas() {
  auto vendas = std::make_shared<TDadosMemoria>(QStringList{"id_venda", "garcom", "mesa"});
  auto itens = std::make_shared<TDadosMemoria>(QStringList{"id_venda", "produto", "valor"});
  for (int g = 0; g < TAmostraVendas::Garcons; ++g)
    for (int v = 0; v < TAmostraVendas::VendasPorGarcom; ++v) {
      const int id = g * TAmostraVendas::VendasPorGarcom + v + 1;
      vendas->Adiciona({id, TAmostraVendas::Garcom(g), 100 + id});
      for (int k = 1; k <= TAmostraVendas::ItensPorVenda; ++k)
        itens->Adiciona({id, QStringLiteral("Produto %1.%2").arg(id).arg(k), TAmostraVendas::ValorItem(id, k)});
    }
  using E = TElementoRelatorio;
  TRelatorio r;
  r.Nome = QStringLiteral("Vendas por garçom");
  r.Formatador = &FormatadorTeste();
  r.Dados = vendas;
  r.DadosDetalhe = itens;
  r.CampoMestre = r.CampoDetalhe = QStringLiteral("id_venda");
  r.Variaveis.insert(QStringLiteral("sTituloRep"), QStringLiteral("RELATÓRIO DE VENDAS"));
  r.Banda(TTipoBanda::Titulo, 15).Com(E::Rotulo(0, 0, 190, 8, "[sTituloRep]").Centro().Negrito().Pontos(14));
  r.Banda(TTipoBanda::CabecalhoPagina, 10).Com(E::Rotulo(0, 0, 190, 5, "Restaurante Modelo")).Com(E::Traco(0, 8, 190));
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(10, 0, 120, 5, "Produto").Negrito())
      .Com(E::Rotulo(150, 0, 40, 5, "Valor").Negrito().Direita());
  r.Grupo(TTipoBanda::CabecalhoGrupo, "garcom", 8).Com(E::Rotulo(0, 1, 190, 6, "Garçom: [garcom]").Negrito());
  r.Banda(TTipoBanda::Mestre, 6)
      .Com(E::Rotulo(0, 0, 60, 5, "Venda [id_venda]"))
      .Com(E::CampoDe(60, 0, 40, 5, "mesa", TFormato::Inteiro));
  r.Banda(TTipoBanda::Detalhe, 5)
      .Com(E::CampoDe(10, 0, 120, 5, "produto"))
      .Com(E::CampoDe(150, 0, 40, 5, "valor", TFormato::Valor).Direita());
  r.Grupo(TTipoBanda::RodapeGrupo, "garcom", 8)
      .Com(E::Rotulo(10, 1, 120, 5, "Total do garçom [garcom]").Negrito())
      .Com(E::SomaDe(150, 1, 40, 5, "valor").Direita().Negrito());
  r.Banda(TTipoBanda::Sumario, 10)
      .Com(E::Traco(0, 1, 190))
      .Com(E::Rotulo(10, 2, 80, 5, "Total geral").Negrito())
      .Com(E::SomaDe(150, 2, 40, 5, "valor").Direita().Negrito());
  r.Banda(TTipoBanda::RodapePagina, 8).Com(E::Rotulo(0, 2, 190, 5, "Página [PAGINA] de [PAGINAS]").Direita());
  return r;
}
