/*
 * Builds the report of one event as a sequence of bands, filled with labels, boxes and a bar code
 * placed in millimetres. Textos first turns the event type into a title, texts and three flags;
 * Montar then adds the bands in order and consults those flags, and NotaDaChave cuts the note's
 * data out of the access key. The event is held by reference and the note by pointer, so both must
 * outlive the object. A null note just leaves out the issuer and recipient bands.
 */
#include "VURuNFeDANFeEventoRL.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "VURuChaveAcesso.h"
#include "VURuDFeReportFortes.h"
#include "VURuDinheiro.h"
#include "VURuEnvEventoNFe.h"
#include "VURuMascaras.h"
#include "VURuNFe.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeDANFeRLRetratoApoio.h"
#include "VURuPilhaRelatorio.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace retrato;

namespace {

// Replaces every occurrence of de, working on its own copy of s. The search resumes after the
// inserted text, so a replacement that contains the pattern is not replaced again. de must hold at
// least one character, since an empty pattern matches at every position. With ";" and a line
// break, "a;b;" becomes two lines, each closed by a break.
std::string TrocaEvento(std::string s, const std::string& de, const std::string& para) {
  for (std::size_t i = 0; (i = s.find(de, i)) != std::string::npos; i += para.size()) s.replace(i, de.size(), para);
  return s;
}

QString LinhasEvento(const std::string& s) { return Qs(TrocaEvento(s, ";", "\n")); }

// Only taProducao is printed as production; any other value falls to the wording without fiscal
// value.
QString AmbienteEvento(TVURuTipoAmbiente a) {
  return a == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
}

}  // namespace

// A short or empty key is padded with spaces to 44 characters, because substr throws when its
// start lies past the end; the missing parts then print blank. Offsets count from 0, one less than
// the positions listed below. Number digits 000001234 give "000.001.234", and year 24 with month
// 05 gives "05/24".
TfrlDANFeEventoRLRetrato::TNotaDaChave TfrlDANFeEventoRLRetrato::NotaDaChave(const std::string& AChave) {
  const std::string k = AChave.size() < 44 ? AChave + std::string(44 - AChave.size(), ' ') : AChave;
  // Positions of the key: state 1-2, year 3-4, month 5-6, ..., model 21-22,
  // series 23-25, number 26-34.
  return {Qs(k.substr(20, 2)), Qs(k.substr(22, 3)),
          Qs(k.substr(25, 3) + "." + k.substr(28, 3) + "." + k.substr(31, 3)),
          Qs(k.substr(4, 2) + "/" + k.substr(2, 2))};
}

// All three flags start true, so each case only switches off the bands its event does not print. A
// type without a case keeps the default titles and shows every band with empty text.
TfrlDANFeEventoRLRetrato::TTextos TfrlDANFeEventoRLRetrato::Textos() const {
  const TInfEvento& ev = fpEventoNFe.InfEvento;
  const TDetEvento& det = ev.detEvento;
  TTextos t;
  switch (ev.tpEvento) {
    case teCCe:
      t.MostraJustificativa = false;
      t.Titulo = "CARTA DE CORREÇÃO ELETRÔNICA";
      // Each item of the conditions starts a line of its own.
      t.Condicoes = Qs(TrocaEvento(TrocaEvento(det.xCondUso(), ";", "\n"), ": I", ":\nI"));
      t.Correcao = LinhasEvento(det.xCorrecao);
      break;
    case teCancelamento:
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
      t.MostraCondicoes = t.MostraCorrecao = false;
      t.Titulo = ev.tpEvento == teCancelamento             ? "CANCELAMENTO DE NF-E"
                 : ev.tpEvento == teManifDestConfirmacao   ? "CONFIRMAÇÃO DA OPERAÇÃO"
                 : ev.tpEvento == teManifDestCiencia       ? "CIÊNCIA DA EMISSÃO/OPERAÇÃO"
                 : ev.tpEvento == teManifDestDesconhecimento ? "DESCONHECIMENTO DA OPERAÇÃO"
                                                             : "OPERAÇÃO NÃO REALIZADA";
      // The other three manifestations leave this text empty, yet their justification band is
      // still printed, because its flag stays true.
      if (ev.tpEvento == teCancelamento || ev.tpEvento == teManifDestOperNaoRealizada) t.Justificativa = Qs(det.xJust);
      break;
    case teEPECNFe:
      // The EPEC borrows the conditions band for its summary, which is why that band gets another
      // title here.
      t.MostraJustificativa = t.MostraCorrecao = false;
      t.Titulo = "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC";
      t.TituloCondicoes = "DESCRIÇÃO";
      // Each label is padded to 16 characters before the colon, so the colons line up when the
      // font has a fixed width.
      t.Condicoes = Qs("Destinatário    : " + AplicarMascaraCNPJouCPF(det.dest.CNPJCPF) +
                       "\nValor da Nota   : " + FormatarValorPorMascara(DoubleDeCurrency(det.vNF), 4) +
                       "\nValor do ICMS   : " + FormatarValorPorMascara(DoubleDeCurrency(det.vICMS), 4) +
                       "\nValor do ICMS ST: " + FormatarValorPorMascara(DoubleDeCurrency(det.vST), 4));
      break;
    case teCancSubst:
      // The conditions and correction bands keep their design: shown, empty.
      t.Titulo = "CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO";
      // The key of the note that replaces this one goes on a second line of the justification, so
      // it needs no band of its own.
      t.Justificativa = Qs(det.xJust + "\n" + det.chNFeRef);
      break;
    default: break;
  }
  return t;
}

// Order matters at the start: the general settings and margins are applied first, since the usable
// width is computed from those margins. After that, the order of the Banda calls is the order of
// the page's blocks.
TRelatorio TfrlDANFeEventoRLRetrato::Montar() {
  TRelatorio r;
  TDFeReportFortes::AjustarReport(r, fpDANFe);
  TDFeReportFortes::AjustarMargem(r, fpDANFe);
  // Set after the general adjustments so that it prevails over them; the 210 used for the width
  // below is that of portrait A4.
  r.Papel = TPapel::A4Retrato;
  r.Formatador = &pilharelatorio::FormatadorDeTextos();
  const TInfEvento& ev = fpEventoNFe.InfEvento;
  const TRetInfEvento& ret = fpEventoNFe.RetInfEvento;
  // The job is named by the digits of the event's Id, or of the Id in the authority's answer when
  // the event has none.
  r.Nome = Qs(FiltrarDigitos(ev.id.empty() ? ret.Id : ev.id));
  // Usable width between the margins: with 10 on each side it is 190. Nearly every horizontal
  // position below is a fraction of it.
  const double W = 210 - r.MargemEsquerda - r.MargemDireita;
  const double H = U(fpDANFe.AltLinhaComun);

  // Fonts: the printer's family, Courier a point smaller; values bold by option.
  const TFonteDANFE& fo = fpDANFe.Fonte();
  const double menos = fo.Nome == nfCourierNew ? 1 : 0;
  TFonte fTit, fVal, fSec, fCab;
  fTit.Familia = fVal.Familia = fSec.Familia = fCab.Familia = fo.Familia();
  fTit.Pontos = 5 - menos;
  fVal.Pontos = 8 - menos;
  fVal.Negrito = fo.Negrito;
  fSec.Pontos = 7 - menos;
  fSec.Negrito = true;
  fCab.Pontos = 12 - menos;
  fCab.Negrito = true;
  // Adds a label and returns a reference to the stored element, so the caller can adjust it in the
  // same statement. Use it before adding anything else to the band, as the container may move its
  // elements when it grows.
  const auto texto = [](TBandaRelatorio& b, double x, double y, double w, double h, const QString& t,
                        const TFonte& f, TAlinhamento a = TAlinhamento::Esquerda) -> E& {
    E e = E::Rotulo(x, y, w, h, t);
    e.Fonte = f;
    e.Alinhamento = a;
    b.Elementos.push_back(e);
    return b.Elementos.back();
  };
  // Draws one framed field of height H, with the small title at the top and the value measured
  // from the bottom edge. If H is 8, the value starts 3.8 below the top, so a taller line widens
  // the gap between the two and not the margin under the value.
  const auto celula = [&](TBandaRelatorio& b, double x, double y, double w, const QString& titulo,
                          const QString& valor) {
    b.Com(E::Retangulo(x, y, w, H));
    texto(b, x + 0.5, y + U(1), w - 1, 2.5, titulo, fTit);
    texto(b, x + 0.7, y + H - 4.2, w - 1.4, 4, valor, fVal).FonteMinima = 4;
  };
  const TTextos t = Textos();

  // A path that is empty, missing or a directory just means no watermark. The file is read in
  // binary mode because newline translation on Windows would corrupt the image.
  if (!fpDANFe.MarcadAgua.empty() && std::filesystem::is_regular_file(fpDANFe.MarcadAgua)) {
    std::ifstream f(fpDANFe.MarcadAgua, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), {}};
    r.MarcaDagua = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    r.LarguraMarcaDagua = W * 0.8;
    r.AlturaMarcaDagua = 120;
  }

  // Header: the logo pushes the titles right.
  {
    TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 22);
    QByteArray logo;
    const bool temLogo = TDFeReportFortes::CarregarLogo(logo, fpDANFe.Logo);
    if (temLogo) b.Com(E::Figura(0, 1, U(80), 20, logo));
    // Both layouts end at the same place, as 88 + 650 and 8 + 730 are each 738; the minimum keeps
    // the titles inside the right margin on a narrower page.
    const double x = U(temLogo ? 88 : 8), w = std::min(U(temLogo ? 650 : 730), W - x);
    texto(b, x, 2, w, 7, t.Titulo, fCab, TAlinhamento::Centro);
    TFonte f = fTit;
    f.Pontos = 7 - menos;
    texto(b, x, 10, w, 4, "Não possui valor fiscal. Simples representação do evento indicado abaixo.", f,
          TAlinhamento::Centro);
    texto(b, x, 14, w, 4, "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.", f, TAlinhamento::Centro);
  }

  // The note, from its key.
  const std::string chave = FiltrarDigitos(ev.chNFe);
  {
    // The height adds up as 4 for the section title, two rows of cells and 1 of space below. The
    // other sections follow the same sum with their own number of rows, so adding a row means
    // raising it.
    TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 4 + 2 * H + 1);
    texto(b, 0, 0.3, W, 3.5, "NOTA FISCAL ELETRÔNICA", fSec);
    const TNotaDaChave n = NotaDaChave(chave);
    const double w = W / 2 / 4;
    celula(b, 0, 4, w, "MODELO", n.Modelo);
    celula(b, w, 4, w, "SÉRIE", n.Serie);
    celula(b, 2 * w, 4, w, "NÚMERO", n.Numero);
    // The last cell takes what is left of the half instead of a computed quarter, so its edge
    // meets the bar code box exactly. The last cells of the event's rows do the same.
    celula(b, 3 * w, 4, W / 2 - 3 * w, "MÊS / ANO DA EMISSÃO", n.MesAno);
    celula(b, 0, 4 + H, W / 2, "CHAVE DE ACESSO", Qs(SepararChaveEmBlocos(chave)));
    b.Com(E::Retangulo(W / 2, 4, W / 2, 2 * H));
    // The bars start 5 inside each side of their box, which leaves the blank zone a Code 128
    // reader needs. With a width of 190 the box runs from 95 to 190 and the bars from 100 to 185.
    E bar = E::Barras(TTipoElemento::Code128, W / 2 + 5, 5, W / 2 - 10, 2 * H - 2, {});
    bar.Texto = Qs(chave);
    b.Com(bar);
  }

  // The event and the authority's answer.
  {
    TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 4 + 3 * H + 1);
    texto(b, 0, 0.3, W, 3.5, t.Titulo, fSec);
    const double y = 4, w3 = W / 3, w4 = W / 4;
    celula(b, 0, y, w3, "ORGAO", Qs(std::to_string(ev.cOrgao())));
    celula(b, w3, y, w3, "AMBIENTE", AmbienteEvento(ev.tpAmb));
    // A zero date means not filled in and prints blank rather than as the calendar's starting day;
    // the registration date below is treated alike.
    celula(b, 2 * w3, y, W - 2 * w3, "DATA / HORA DO EVENTO",
           ev.dhEvento == 0 ? QString() : Qs(FormatarDataHoraBrasil(ev.dhEvento)));
    celula(b, 0, y + H, w4, "EVENTO", Qs(ev.TipoEvento()));
    celula(b, w4, y + H, w4, "DESCRIÇÃO DO EVENTO", Qs(ev.DescEvento()));
    celula(b, 2 * w4, y + H, w4, "SEQUÊNCIA DO EVENTO", Qs(std::to_string(ev.nSeqEvento)));
    celula(b, 3 * w4, y + H, W - 3 * w4, "VERSÃO DO EVENTO", Qs(ev.versaoEvento));
    celula(b, 0, y + 2 * H, w3, "STATUS", Qs(std::to_string(ret.cStat) + " - " + ret.xMotivo));
    celula(b, w3, y + 2 * H, w3, "PROTOCOLO", Qs(ret.nProt));
    celula(b, 2 * w3, y + 2 * H, W - 2 * w3, "DATA / HORA DO REGISTRO",
           ret.dhRegEvento == 0 ? QString() : Qs(FormatarDataHoraBrasil(ret.dhRegEvento)));
  }

  TFonte fMemo = fVal;
  fMemo.Negrito = false;
  if (t.MostraJustificativa) {
    TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 4 + H + 1);
    b.Estica = true;
    texto(b, 0, 0.3, W, 3.5, "JUSTIFICATIVA", fSec);
    texto(b, 1, 5, W - 2, H - 2, t.Justificativa, fMemo).Estica = true;
    // The frame is not marked to stretch as the label is, so its height is worked out from the
    // same text, font and width the label uses. Change them together. A text 12 high gives a frame
    // of 14, and a short one keeps the height H.
    b.Com(E::Retangulo(0, 4, W, std::max(H, AlturaTexto(t.Justificativa, fMemo, W - 2) + 2)));
  }

  // Issuer and recipient, with the note only.
  if (fpNFe) {
    // Issuer and recipient have unrelated types, so their fields are passed one by one to share
    // this layout. The width fractions of each row add up to 1, for example 0.45 + 0.25 + 0.08 +
    // 0.22; changing one cell means adjusting a neighbour.
    const auto pessoa = [&](const QString& titulo, const std::string& nome, const std::string& doc,
                            const std::string& lgr, const std::string& nro, const std::string& cpl,
                            const std::string& bairro, std::int64_t cep, const std::string& mun,
                            const std::string& fone, const std::string& uf, const std::string& ie) {
      TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 4 + 3 * H + 1);
      texto(b, 0, 0.3, W, 3.5, titulo, fSec);
      const double y = 4;
      std::string endereco = lgr + ", " + nro;
      if (!cpl.empty()) endereco += " " + cpl;
      celula(b, 0, y, W * 0.7, "NOME / RAZÃO SOCIAL", Qs(nome));
      celula(b, W * 0.7, y, W * 0.3, "CNPJ / CPF", Qs(AplicarMascaraCNPJouCPF(doc)));
      celula(b, 0, y + H, W * 0.55, "ENDEREÇO", Qs(endereco));
      celula(b, W * 0.55, y + H, W * 0.3, "BAIRRO / DISTRITO", Qs(bairro));
      celula(b, W * 0.85, y + H, W * 0.15, "CEP", Qs(AplicarMascaraCEPInteiro(cep)));
      celula(b, 0, y + 2 * H, W * 0.45, "MUNICÍPIO", Qs(mun));
      celula(b, W * 0.45, y + 2 * H, W * 0.25, "FONE / FAX", Qs(AplicarMascaraTelefone(fone)));
      celula(b, W * 0.7, y + 2 * H, W * 0.08, "UF", Qs(uf));
      celula(b, W * 0.78, y + 2 * H, W * 0.22, "INSCRIÇÃO ESTADUAL", Qs(ie));
    };
    const TEmit& e = fpNFe->Emit;
    const TenderEmit& ee = e.EnderEmit;
    pessoa("EMITENTE", e.xNome, e.CNPJCPF, ee.xLgr, ee.nro, ee.xCpl, ee.xBairro, ee.CEP, ee.xMun, ee.fone, ee.UF,
           e.IE);
    const TDest& d = fpNFe->Dest;
    const TenderDest& ed = d.EnderDest;
    pessoa("DESTINATÁRIO / REMETENTE", d.xNome, d.CNPJCPF, ed.xLgr, ed.nro, ed.xCpl, ed.xBairro, ed.CEP, ed.xMun,
           ed.fone, ed.UF, d.IE);
  }

  if (t.MostraCondicoes) {
    TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 4 + H + 1);
    b.Estica = true;
    texto(b, 0, 0.3, W, 3.5, t.TituloCondicoes, fSec);
    TFonte fc = fMemo;
    fc.Pontos = 7 - menos;
    texto(b, 1, 5, W - 2, H - 2, t.Condicoes, fc).Estica = true;
    const double h = std::max(H, AlturaTexto(t.Condicoes, fc, W - 2) + 2);
    b.Com(E::Retangulo(0, 4, W, h));
    // The correction's title is drawn only inside the conditions band, so it depends on Textos
    // showing the conditions whenever it shows a correction. With a frame 22 high the band becomes
    // 31 and the title sits at 27.
    if (t.MostraCorrecao) {
      // The correction's title closes the conditions band.
      b.Altura = 4 + h + 5;
      texto(b, 0, 4 + h + 1, W, 3.5, "CORREÇÃO", fSec);
    }
  }
  if (t.MostraCorrecao) {
    TBandaRelatorio& b = r.Banda(TTipoBanda::Sumario, H + 1);
    b.Estica = true;
    texto(b, 1, 1, W - 2, H - 2, t.Correcao, fMemo).Estica = true;
    b.Com(E::Retangulo(0, 0, W, std::max(H, AlturaTexto(t.Correcao, fMemo, W - 2) + 2)));
  }

  // Footer: who printed it and when, and the credit.
  TBandaRelatorio& b = r.Banda(TTipoBanda::RodapePagina, 5);
  TFonte fc = fTit;
  fc.Pontos = 6 - menos;
  // The print date goes together with the user: without a user name, neither is printed.
  if (!fpDANFe.Usuario.empty())
    texto(b, 0, 1, W / 2, 3, Qs("DATA / HORA DA IMPRESSÃO: " + DateTimeToStr(Now()) + " - " + fpDANFe.Usuario), fc);
  if (!fpDANFe.Sistema.empty()) texto(b, W / 2, 1, W / 2, 3, Qs(fpDANFe.Sistema), fc, TAlinhamento::Direita);
  return r;
}
