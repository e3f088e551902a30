#include "VURuNFeDAInutRL.h"

#include "VURuDFeReportFortes.h"
#include "VURuInutNFe.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeDANFeRLRetratoApoio.h"
#include "VURuPilhaRelatorio.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace retrato;

QString TfrmNFeDAInutRLRetrato::Credito() const {
  std::string c = Trim(fpDANFe.Sistema);
  if (!fpDANFe.Usuario.empty()) c = c.empty() ? fpDANFe.Usuario : c + " - " + fpDANFe.Usuario;
  return c.empty() ? QString::fromUtf8(kCreditoPadraoInutilizacao) : Qs(c);
}

TRelatorio TfrmNFeDAInutRLRetrato::Montar(bool APDF) {
  TRelatorio r;
  TDFeReportFortes::AjustarReport(r, fpDANFe);
  TDFeReportFortes::AjustarMargem(r, fpDANFe);
  r.Papel = TPapel::A4Retrato;
  r.Formatador = &pilharelatorio::FormatadorDeTextos();
  r.Nome = QStringLiteral("Inutilização");
  const double W = 210 - r.MargemEsquerda - r.MargemDireita;
  const double H = U(fpDANFe.AltLinhaComun);
  const double pena = APDF ? U(1) : 0.2;

  const TFonteDANFE& fo = fpDANFe.Fonte();
  const double menos = fo.Nome == nfCourierNew ? 1 : 0;
  TFonte fTit, fVal, fSec;
  fTit.Familia = fVal.Familia = fSec.Familia = fo.Familia();
  fTit.Pontos = 5 - menos;
  fVal.Pontos = 8 - menos;
  fVal.Negrito = fo.Negrito;
  fSec.Pontos = 7 - menos;
  fSec.Negrito = true;
  const auto texto = [](TBandaRelatorio& b, double x, double y, double w, double h, const QString& t,
                        const TFonte& f, TAlinhamento a = TAlinhamento::Esquerda) -> E& {
    E e = E::Rotulo(x, y, w, h, t);
    e.Fonte = f;
    e.Alinhamento = a;
    b.Elementos.push_back(e);
    return b.Elementos.back();
  };
  const auto caixa = [&](TBandaRelatorio& b, double x, double y, double w, double h) {
    E e = E::Retangulo(x, y, w, h);
    e.Espessura = pena;
    b.Com(e);
  };
  const auto celula = [&](TBandaRelatorio& b, double x, double y, double w, const QString& titulo,
                          const QString& valor) {
    caixa(b, x, y, w, H);
    texto(b, x + 0.5, y + U(1), w - 1, 2.5, titulo, fTit);
    texto(b, x + 0.7, y + H - 4.2, w - 1.4, 4, valor, fVal).FonteMinima = 4;
  };

  {
    TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 24);
    TFonte f = fSec;
    f.Pontos = 12 - menos;
    caixa(b, 0, 0, W, 22);
    texto(b, 0, 2, W, 7, "INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", f, TAlinhamento::Centro);
    TFonte g = fTit;
    g.Pontos = 7 - menos;
    texto(b, 0, 11, W, 4, "Não possui valor fiscal, simples representação do fato indicado abaixo.", g,
          TAlinhamento::Centro);
    texto(b, 0, 15, W, 4, "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", g, TAlinhamento::Centro);
  }

  // Everything from the answer, numbers as plain integers.
  const TRetInutNFe& a = fpInutNFe.RetInutNFe;
  {
    TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 4 + 4 * H + 1);
    b.Estica = true;
    texto(b, 0, 0.3, W, 3.5, "INUTILIZAÇÃO DE NUMERAÇÃO", fSec);
    const double y = 4, w2 = W / 2, w4 = W / 4;
    celula(b, 0, y, w2, "ORGÃO", Qs(std::to_string(a.cUF)));
    celula(b, w2, y, W - w2, "AMBIENTE",
           a.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    celula(b, 0, y + H, w4, "ANO", Qs(std::to_string(a.ano)));
    celula(b, w4, y + H, w4, "MODELO", Qs(std::to_string(a.Modelo)));
    celula(b, 2 * w4, y + H, w4, "SÉRIE", Qs(std::to_string(a.Serie)));
    celula(b, 3 * w4, y + H, W - 3 * w4, "NÚMERAÇÃO INUTILIZADA",
           Qs(std::to_string(a.nNFIni) + " a " + std::to_string(a.nNFFin)));
    celula(b, 0, y + 2 * H, w2, "STATUS", Qs(std::to_string(a.cStat) + " - " + a.xMotivo));
    celula(b, w2, y + 2 * H, W - w2, "Nº PROTOCOLO",
           Qs(a.nProt + " " + (a.dhRecbto == 0 ? "" : FormatarDataHoraBrasil(a.dhRecbto))));
    TFonte fm = fVal;
    fm.Negrito = false;
    const QString just = Qs(a.xJust);
    const double hj = std::max(H, AlturaTexto(just, fm, W - 2) + 4);
    caixa(b, 0, y + 3 * H, W, hj);
    texto(b, 0.5, y + 3 * H + U(1), W - 1, 2.5, "JUSTIFICATIVA", fTit);
    texto(b, 1, y + 3 * H + 3, W - 2, hj - 3, just, fm).Estica = true;
  }

  TBandaRelatorio& b = r.Banda(TTipoBanda::RodapePagina, 5);
  TFonte fc = fTit;
  fc.Pontos = 6 - menos;
  texto(b, 0, 1, W / 2, 3, Qs("DATA E HORA DA IMPRESSÃO: " + DateTimeToStr(Now())), fc);
  texto(b, W / 2, 1, W / 2, 3, Credito(), fc, TAlinhamento::Direita);
  return r;
}
