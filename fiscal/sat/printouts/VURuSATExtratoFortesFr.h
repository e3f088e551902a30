#pragma once
// The CF-e receipt's two layouts for the report engine, built for one print
// from the printer's documents and options: rlVenda (full or summary sale) and
// rlCancelamento. Each block of the receipt is a band whose texts are stacked
// by their measured heights, so the roll grows with what the document holds.

#include <QByteArray>

#include <string>
#include <vector>

#include "Relatorio.h"

class TVURuSATExtratoFortes;
namespace VURuCFe { class TCFe; }
namespace pilharelatorio { class TPilha; }

class TVURuSATExtratoFortesFr {
 public:
  explicit TVURuSATExtratoFortesFr(TVURuSATExtratoFortes& AExtrato);

  TRelatorio rlVenda(bool Resumido);
  TRelatorio rlCancelamento();

  // The item line of one-line items: the description cut or padded to the
  // columns left by the other pieces (none when they fill the line).
  std::string LinhaItemUmaLinha(int i, int Colunas) const;
  // The columns of the item memo: how many "*" of its font reach its width, less 2.
  static int ColunasMemo(const TFonte& AFonte, double ALarguraMm);

 private:
  TRelatorio NovoRelatorio() const;
  double Largura(const TRelatorio& r) const;
  void Cabecalho(TRelatorio& r, const VURuCFe::TCFe& S, const std::string& Numero);
  void Teste(TRelatorio& r);
  void Itens(TRelatorio& r);
  void SerieEDataHora(pilharelatorio::TPilha& p, double largura, int Serie, TDateTime Emissao);
  void ChaveEBarras(TRelatorio& r, const std::string& Chave);
  void PainelQRCode(TRelatorio& r, const std::string& Conteudo, const std::string& Consumidor, int Serie,
                    TDateTime Emissao, bool Mensagem, bool Asterisco);
  void Rodape(TRelatorio& r);

  TVURuSATExtratoFortes& F;
  // Empty when no logo shows.
  QByteArray FLogo;
};
