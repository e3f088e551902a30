#include "EntradasFuzz.h"

#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <libxml/parser.h>

#include <algorithm>
#include <map>

#include "VURuCompress.h"
#include "VURuFusoHorario.h"
#include "VURuLayoutTXT.h"
#include "VURuNFeW.h"
#include "VURuUtilTexto.h"
#include "uConsultaIFood.h"
#include "uEtiquetaProduto.h"
#include "VURuEnvEventoNFe.h"
#include "VURuInutNFe.h"
#include "VURuRetAdmCSCNFCe.h"
#include "VURuRetConsCad.h"
#include "VURuRetConsReciDFe.h"
#include "VURuRetConsSitNFe.h"
#include "VURuRetConsStatServ.h"
#include "VURuRetDistDFeInt.h"
#include "VURuRetEnvNFe.h"
#include "VURuEscPos.h"
#include "VURuHttp.h"
#include "VURuIBGE.h"
#include "VURuIBPTax.h"
#include "VURuIniMemoria.h"
#include "VURuLeitor.h"
#include "VURuNFe.h"
#include "VURuNFeR.h"
#include "VURuNFeComponente.h"
#include "VURuNotasFiscais.h"
#include "VURuUtilArquivos.h"
#include "VURuPosCheque.h"
#include "VURuPosImagem.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"
#include "uConfiguracao.h"
#include "uMemDataSet.h"
#include "uPerfilImpressora.h"

namespace {

std::string Texto(const std::uint8_t* d, std::size_t n) { return std::string(reinterpret_cast<const char*>(d), n); }

// Everything a parser may throw as its refusal of the input.
template <class F>
void Tolerando(F&& f) {
  try {
    f();
  } catch (const Exception&) {
  } catch (const std::exception&) {
  }
}

// A packet that loads saves to one that loads again.
void PacoteDados(const std::uint8_t* d, std::size_t n) {
  TMemDataSet cds;
  try {
    cds.LoadFromXml(QByteArray(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n)));
  } catch (const EDataPacket&) {
    return;
  }
  for (int l = 0; l < cds.RecordCount(); ++l)
    for (int c = 0; c < cds.Fields().size(); ++c) (void)cds.Value(l, c);
  TMemDataSet relido;
  try {
    relido.LoadFromXml(cds.SaveToXml());
  } catch (const EDataPacket&) {
    std::abort();
  }
  if (relido.RecordCount() != cds.RecordCount()) std::abort();
}

// A settings file as the readers and writers use it: values of every kind
// written into every column, and the file must still load afterwards.
void PacoteConfiguracao(const std::uint8_t* d, std::size_t n) {
  TMemDataSet cds;
  try {
    cds.LoadFromXml(QByteArray(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n)));
  } catch (const EDataPacket&) {
    return;
  }
  const int nome = cds.FieldIndex(QStringLiteral("NOME"));
  if (nome >= 0) (void)cds.Locate(nome, QStringLiteral("VERSAO"));
  const int linha = cds.Append();
  const QVariant valores[] = {true, 12.5, QString::fromUtf8(reinterpret_cast<const char*>(d), static_cast<qsizetype>(std::min<std::size_t>(n, 64))),
                              QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3)), qlonglong(-7)};
  for (int c = 0; c < cds.Fields().size(); ++c)
    for (const QVariant& v : valores) {
      try {
        cds.SetValue(linha, c, v);
      } catch (const EDataPacket&) {
      }
    }
  TMemDataSet relido;
  try {
    relido.LoadFromXml(cds.SaveToXml());
  } catch (const EDataPacket&) {
    std::abort();
  }
}

// A station settings file (first byte even) or a printer profile (odd) as the
// program uses it: a value written and saved reads back whole; a profile that
// loads is applied and a centred line printed to a port that goes nowhere.
void Configuracao(const std::uint8_t* d, std::size_t n) {
  if (n == 0) return;
  static const QString arquivo = QString::fromStdString(
      (std::filesystem::temp_directory_path() / ("quorvi-fuzz-conf-" + std::to_string(::getpid()) + ".xml")).string());
  {
    std::ofstream f(arquivo.toStdString(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(d + 1), static_cast<std::streamsize>(n - 1));
  }
  if (d[0] % 2 == 0) {
    const QString valor = QString(300, u'v') + QStringLiteral("fim");
    try {
      GravaConfigTexto(QStringLiteral("VERSAO"), valor, arquivo);
      GravaConfigInteiro(QStringLiteral("SECOLUNAS"), 48, arquivo);
    } catch (const EDataPacket&) {
      return;
    }
    if (LerConfigTexto(QStringLiteral("VERSAO"), arquivo, QString()) != valor) std::abort();
    if (LerConfigInteiro(QStringLiteral("SECOLUNAS"), arquivo, 0) != 48) std::abort();
    return;
  }
  Tolerando([&] {
    const TPerfilImpressora p = LePerfilImpressora(arquivo, TPerfilImpressora::Vazio());
    TVURuPosPrinter imp;
    AplicaPerfilImpressora(p, imp);
    imp.SetPorta("NULL");
    imp.Ativar();
    imp.Imprimir("<ce>x</ce><ae>y</ae>");
    imp.Desativar();
  });
}

void LeitorXml(const std::uint8_t* d, std::size_t n) {
  Tolerando([&] {
    TLeitor l;
    l.SetArquivo(Texto(d, n));
    l.SetGrupo(l.Arquivo());
    (void)l.rExtrai(1, "infNFe");
    (void)l.rExtrai(2, "det", "", 2);
    (void)l.rCampo(tcStr, "xNome");
    (void)l.rCampo(tcDe2, "vProd");
    (void)l.rCampo(tcDat, "dhEmi");
    (void)l.rAtributo("Id", "infNFe");
    (void)l.rCampoCNPJCPF();
  });
}

// A supplier's NF-e read into a fresh note: the reader's own refusals (no Id,
// no version, a bad item number or date) are normal ends; afterwards the
// reader must hold the whole document again.
void LeitorNFe(const std::uint8_t* d, std::size_t n) {
  TNFe nota;
  TNFeR r(nota);
  const std::string texto = Texto(d, n);
  r.Leitor().SetArquivo(texto);
  Tolerando([&] { (void)r.LerXml(); });
  if (r.Leitor().Arquivo() != texto) std::abort();
}

// A note that reads is written, read and written again to the same bytes, as
// well-formed XML; its TXT rendering keeps every record's field count.
// The note's XML (and TXT), "" when the writer refuses the note with its alerts.
std::string XmlDaNotaFuzz(TNFe& n, std::string* txt = nullptr) {
  // Offsets from the note's own state, never from the machine's clock settings.
  ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN);
  TNFeW w(n);
  w.Opcoes().GerarTXTSimultaneamente = txt != nullptr;
  if (!w.GerarXml()) return {};
  if (txt) *txt = w.Gerador().ArquivoFormatoTXT();
  return w.Gerador().ArquivoFormatoXML();
}

bool LerNotaFuzz(TNFe& n, const std::string& xml) {
  TNFeR r(n);
  r.Leitor().SetArquivo(xml);
  try {
    return r.LerXml();
  } catch (const Exception&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

void NFeIdaVolta(const std::uint8_t* d, std::size_t n) {
  TNFe lida;
  if (!LerNotaFuzz(lida, Texto(d, n))) return;
  const std::string escrita = XmlDaNotaFuzz(lida);
  if (escrita.empty()) return;
  xmlDocPtr doc = xmlReadMemory(escrita.data(), static_cast<int>(escrita.size()), "nota.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) std::abort();
  xmlFreeDoc(doc);
  TNFe relida;
  if (!LerNotaFuzz(relida, escrita)) std::abort();
  if (XmlDaNotaFuzz(relida) != escrita) std::abort();
}

// The field count of each record of a layout version, by record name in upper case.
const std::map<std::string, std::size_t>& CamposPorRegistro(const std::string& versao) {
  static std::map<std::string, std::map<std::string, std::size_t>> porVersao;
  auto& m = porVersao[versao];
  if (m.empty()) {
    const std::string layout = ObterLayoutTXT(versao);
    std::size_t ini = 0;
    while (ini < layout.size()) {
      std::size_t fim = layout.find("\r\n", ini);
      if (fim == std::string::npos) fim = layout.size();
      const std::string linha = layout.substr(ini, fim - ini);
      ini = fim + 2;
      const std::size_t gt = linha.find('>');
      const std::string resto = Trim(linha.substr(gt + 1));
      const std::size_t barra = resto.find('|');
      m[resto.substr(0, barra)] = static_cast<std::size_t>(std::count(resto.begin(), resto.end(), '|'));
    }
  }
  return m;
}

void NFeTXT(const std::uint8_t* d, std::size_t n) {
  TNFe lida;
  if (!LerNotaFuzz(lida, Texto(d, n))) return;
  std::string txt;
  XmlDaNotaFuzz(lida, &txt);
  if (txt.empty()) return;
  const std::string versao = lida.infNFe.VersaoStr();  // versao="4.00"
  const auto& campos = CamposPorRegistro(versao.substr(8, versao.size() - 9));
  std::size_t ini = 0;
  while (ini < txt.size()) {
    std::size_t fim = txt.find("\r\n", ini);
    if (fim == std::string::npos) fim = txt.size();
    const std::string linha = txt.substr(ini, fim - ini);
    ini = fim + 2;
    if (linha.find('\r') != std::string::npos || linha.find('\n') != std::string::npos) std::abort();
    const std::string nome = UpperCase(linha.substr(0, linha.find('|')));
    const auto it = campos.find(nome);
    if (it == campos.end()) std::abort();
    if (static_cast<std::size_t>(std::count(linha.begin(), linha.end(), '|')) != it->second) std::abort();
  }
}

// A whole note as INI text from another program. Only text that the reader
// takes as INI is fed (anything else would name a file to open). A text that
// reads must give a note whose own INI text, once it has a key, reads again to
// the same INI text.
void NFeIni(const std::uint8_t* d, std::size_t n) {
  const std::string texto = Texto(d, n);
  if (!PareceTextoIni(texto)) return;
  static TVURuNFe* nfe = [] {
    auto* c = new TVURuNFe();
    c->Configuracoes().Geral().Salvar = false;
    c->Configuracoes().Arquivos().Salvar = false;
    return c;
  }();
  nfe->NotasFiscais().Clear();
  NotaFiscal& nota = nfe->NotasFiscais().Add();
  try {
    nota.LerArqIni(texto);
  } catch (const std::exception&) {
    return;
  }
  std::string ini;
  try {
    ini = nota.GerarNFeIni();
  } catch (const EVURuNFeException&) {
    return;  // no valid key could be formed from what was read
  }
  // The INI written reads back to a note that writes the same INI: nothing it
  // holds is lost or moved on the way.
  std::string relido;
  try {
    NotaFiscal& outra = nfe->NotasFiscais().Add();
    outra.LerArqIni(ini);
    relido = outra.GerarNFeIni();
  } catch (const std::exception&) {
    std::abort();
  }
  if (relido != ini) std::abort();
}

// A label layout file: refused with the reader's text, or a label that fits.
void Etiqueta(const std::uint8_t* d, std::size_t n) {
  static const QString arquivo = QString::fromStdString(
      (std::filesystem::temp_directory_path() / ("quorvi-fuzz-etiqueta-" + std::to_string(::getpid()) + ".etq")).string());
  std::ofstream(arquivo.toStdString(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(d), static_cast<std::streamsize>(n));
  Tolerando([&] {
    const TModeloEtiqueta m = LeModeloEtiqueta(arquivo);
    if (!(m.Largura > 0 && m.Altura > 0 && m.Colunas >= 1 && m.Colunas <= 20)) std::abort();
  });
}

// The marketplace's poll answer: an array of events, or refused.
void IFood(const std::uint8_t* d, std::size_t n) {
  Tolerando([&] {
    const auto r = LerEventosIFood(Texto(d, n));
    (void)r->ToJsonString();
  });
}

// Tag text printed by an Epson-dialect printer whose port goes nowhere, as it
// comes and as data made safe by the helper.
void Tags(const std::uint8_t* d, std::size_t n) {
  static TVURuPosPrinter* p = [] {
    auto* x = new TVURuPosPrinter();
    x->SetModelo(ppEscPosEpson);
    x->SetPorta("NULL");
    x->ColunasFonteNormal = 48;
    return x;
  }();
  const std::string t = Texto(d, n);
  Tolerando([&] {
    p->Ativar();
    p->Imprimir(t);
    p->Imprimir("<ce>" + TextoSeguroParaTags(t) + "</ce>");
  });
  Tolerando([&] { p->Desativar(); });
}

void Bmp(const std::uint8_t* d, std::size_t n) {
  const AnsiString s = Texto(d, n);
  Tolerando([&] {
    TVURuBitmap b;
    CarregarBitmapBMP(s, b);
    int w = 0, h = 0;
    AnsiString r;
    BitmapToRasterStr(b, true, w, h, r);
  });
  Tolerando([&] {
    int w = 0, h = 0;
    AnsiString r;
    BMPMonoToRasterStr(s, true, w, h, r);
    // What the legacy logo command builds from it: one band over the whole height.
    if (w >= 1 && h >= 1) {
      TAnsiStringList faixa;
      RasterStrToColumnStr(r, w, faixa, (h + 7) / 8);
      AnsiString dados = faixa.Text();
      dados.resize(static_cast<std::size_t>((w + 7) / 8) * static_cast<std::size_t>((h + 7) / 8) * 8, '\0');
    }
  });
}

void Ini(const std::uint8_t* d, std::size_t n) {
  Tolerando([&] {
    TMemIniFile ini;
    ini.SetText(Texto(d, n));
    TStringList secoes, chaves;
    ini.ReadSections(secoes);
    for (const std::string& s : secoes) {
      ini.ReadSection(s, chaves);
      for (const std::string& k : chaves) {
        (void)ini.ReadString(s, k, "");
        (void)ini.ReadInteger(s, k, 0);
      }
    }
  });
}

void Csv(const std::uint8_t* d, std::size_t n) {
  Tolerando([&] {
    TVURuIBPTax t;
    std::istringstream in(Texto(d, n));
    if (!t.AbrirTabela(in)) return;
    std::string ex, descricao;
    TVURuIBPTaxTabela tabela;
    double a, b, c, e;
    (void)t.Procurar("22030000", ex, descricao, tabela, a, b, c, e);
  });
}

void Compressao(const std::uint8_t* d, std::size_t n) {
  const AnsiString s = Texto(d, n);
  Tolerando([&] { (void)DescompactarTexto(s); });
  Tolerando([&] { (void)DescomprimirTexto(s); });
}

// An HTTP answer: header lines, an empty line, the body.
struct RespostaFuzz : TVURuHTTP {
  using TVURuHTTP::LerResposta;
};

void RespostaHttp(const std::uint8_t* d, std::size_t n) {
  const std::string t = Texto(d, n);
  Tolerando([&] {
    RespostaFuzz h;
    const std::size_t fim = t.find("\r\n\r\n");
    h.HTTPSend().Headers.SetText(t.substr(0, fim));
    h.HTTPSend().Document = fim == std::string::npos ? std::string() : t.substr(fim + 4);
    h.ParseText = !t.empty() && (t[0] & 1);
    h.LerResposta();
    const std::string loc = h.GetHeaderValue("Location:");
    (void)(URLAbsoluta(loc) ? loc : CaminhoBaseURL("http://exemplo/a/b") + loc);
    (void)MascararCredenciaisURL(loc);
  });
}

void LayoutCheque(const std::uint8_t* d, std::size_t n) {
  static const std::string arquivo =
      (std::filesystem::temp_directory_path() / ("quorvi-fuzz-cheque-" + std::to_string(::getpid()) + ".ini")).string();
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(d),
                                                                   static_cast<std::streamsize>(n));
  Tolerando([&] {
    TVURuPosCheques c(arquivo);
    c.Load();
    for (int i = 0; i < c.Count(); ++i) (void)c.FindPosCheque(c.Objects(i)->CodBanco, true);
  });
}

// The first byte picks the answer: states, municipalities or statistics.
void Lugares(const std::uint8_t* d, std::size_t n) {
  if (n == 0) return;
  const std::string t = Texto(d + 1, n - 1);
  Tolerando([&] {
    TVURuIBGEUFs ufs(nullptr);
    TVURuIBGECidades cidades(nullptr);
    switch (d[0] % 4) {
      case 0: ufs.AddFromJSonStr(t); break;
      case 1: cidades.AddFromJSonStr(t); break;
      case 2: ufs.ParseJSonStat(t); break;
      default:
        cidades.AddFromJSonStr(R"([{"id":3550308,"nome":"São Paulo"}])");
        cidades.ParseJSonStat(t);
    }
  });
}

// An answer of the tax authority, given to every answer reader: each says
// false, or (the distribution reader) raises its reason, but never crashes.
void RespostasNFe(const std::uint8_t* d, std::size_t n) {
  const std::string t = Texto(d, n);
  auto ler = [&](auto& leitor, auto metodo) {
    leitor.Leitor.SetArquivo(t);
    Tolerando([&] { (void)(leitor.*metodo)(); });
  };
  TRetConsStatServ status;
  ler(status, &TRetConsStatServ::LerXml);
  TRetConsSitNFe situacao;
  ler(situacao, &TRetConsSitNFe::LerXml);
  TRetInutNFe inutilizacao;
  ler(inutilizacao, &TRetInutNFe::LerXml);
  TretEnvNFe lote;
  ler(lote, &TretEnvNFe::LerXml);
  TRetConsReciDFe recibo("NFe");
  ler(recibo, &TRetConsReciDFe::LerXML);
  TRetConsCad cadastro;
  ler(cadastro, &TRetConsCad::LerXML);
  TRetAdmCSCNFCe csc;
  ler(csc, &TRetAdmCSCNFCe::LerXml);
  TRetEventoNFe evento;
  ler(evento, &TRetEventoNFe::LerXml);
  TRetDistDFeInt distribuicao("NFe");
  ler(distribuicao, &TRetDistDFeInt::LerXml);
  Tolerando([&] {
    TinutNFe pedido;
    (void)pedido.LerXMLFromString(t);
    TEventoNFe eventos;
    (void)eventos.LerXMLFromString(t);
  });
}

const TRegistroAlvosFuzz registro{
    {"pacote_dados", PacoteDados}, {"pacote_configuracao", PacoteConfiguracao},
    {"leitor_xml", LeitorXml},     {"tags", Tags},
    {"bmp", Bmp},                  {"ini", Ini},
    {"csv", Csv},                  {"compressao", Compressao},
    {"resposta_http", RespostaHttp}, {"layout_cheque", LayoutCheque},
    {"lugares", Lugares},          {"leitor_nfe", LeitorNFe},
    {"respostas_nfe", RespostasNFe}, {"configuracao", Configuracao},
    {"nfe_ida_volta", NFeIdaVolta}, {"nfe_txt", NFeTXT},
    {"etiqueta", Etiqueta},        {"ifood", IFood},
    {"nfe_ini", NFeIni},
};

}  // namespace

namespace {

std::vector<TAlvoFuzz>& Registrados() {
  static std::vector<TAlvoFuzz> alvos;
  return alvos;
}

}  // namespace

TRegistroAlvosFuzz::TRegistroAlvosFuzz(std::initializer_list<TAlvoFuzz> Alvos) {
  Registrados().insert(Registrados().end(), Alvos.begin(), Alvos.end());
}

const std::vector<TAlvoFuzz>& AlvosFuzz() { return Registrados(); }

TEntradaFuzz EntradaFuzz(const std::string& Nome) {
  for (const TAlvoFuzz& a : AlvosFuzz())
    if (Nome == a.Nome) return a.Entrada;
  return nullptr;
}
