#pragma once
// The A4 landscape DANFE: the portrait layout on the wider page, with the
// receipt stub as a strip of turned texts beside page 1 (the later pages use
// the whole width), the section titles turned at each box's left edge, an EAN
// column, the two ICMS ST item columns and the instalment and payment grids
// five to a row.

#include <QStringList>

#include <utility>
#include <vector>

#include "VURuNFeDANFeRLRetrato.h"

class TfrlDANFeRLPaisagem : public TfrlDANFeRLRetrato {
 public:
  TfrlDANFeRLPaisagem(TVURuNFeDANFeRL& ADANFe, TNFe& ANFe) : TfrlDANFeRLRetrato(ADANFe, ANFe) { Paisagem = true; }

  // The stub strip and the divider after it, mm.
  static constexpr double kLarguraCanhoto = 17, kLarguraDivisao = 3;
  // The column of the turned section titles, mm.
  static constexpr double kLarguraTitulo = 7;

 protected:
  void Canhoto(TRelatorio& r, bool rodape) override;
  double LarguraPainel() const override { return kLarguraCanhoto + kLarguraDivisao; }
  void IniciarSecoes(TRelatorio& r) override;
  void FecharSecoes(TRelatorio& r) override;
  TBandaRelatorio& Secao(TRelatorio& r, const QString& titulo, double altura) override;
  void Duplicatas(TRelatorio& r) override;
  void Pagamentos(TRelatorio& r) override;
  QString DadosAdicionais(TRelatorio& r) override;
  void TituloRodape(TRelatorio& r, const QString& titulo) override;

 private:
  // The sections opened since IniciarSecoes, by band index, with their side
  // title's lines.
  std::vector<std::pair<std::size_t, QStringList>> FSecoes;
};
