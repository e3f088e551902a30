// Fuzz targets of the fiscal files: the CF-e documents (sale, cancellation,
// network settings) and the CF-e INI import written, read and written again to
// the same bytes, and the RFD records built from a printer's Z text and from
// detail bodies, whose numeric fields hold digits only and whose widths hold.
#include <cstdlib>
#include <string>

#include <libxml/parser.h>

#include "EntradasFuzz.h"
#include "VURuCFe.h"
#include "VURuCFeCanc.h"
#include "VURuRFDFormato.h"
#include "VURuRede.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace {

std::string Texto(const std::uint8_t* d, std::size_t n) { return std::string(reinterpret_cast<const char*>(d), n); }

void XmlBemFormado(const std::string& xml) {
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "cfe.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) std::abort();
  xmlFreeDoc(doc);
}

// Reads the text into a fresh document; false when the reader refuses it.
template <class D>
bool LerDocumento(D& doc, const std::string& xml) {
  try {
    doc.SetXMLString(xml);
    return true;
  } catch (const Exception&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// A text the reader takes is written; that writing reads back and writes again
// to the same bytes, as well-formed XML.
template <class D>
void IdaVolta(const std::string& texto, bool aplicacao) {
  D lido;
  if (!LerDocumento(lido, texto)) return;
  const std::string escrito = lido.GerarXML(aplicacao);
  XmlBemFormado(escrito);
  D relido;
  if (!LerDocumento(relido, escrito)) std::abort();
  if (relido.GerarXML(aplicacao) != escrito) std::abort();
}

void IdaVoltaRede(const std::string& texto) {
  TRede lida;
  try {
    lida.SetAsXMLString(texto);
  } catch (const Exception&) {
    return;
  } catch (const std::exception&) {
    return;
  }
  const std::string escrita = lida.AsXMLString();
  XmlBemFormado(escrita);
  TRede relida;
  try {
    relida.SetAsXMLString(escrita);
  } catch (...) {
    std::abort();
  }
  if (relida.AsXMLString() != escrita) std::abort();
}

// First byte: mod 3 picks the sale, the cancellation or the network document;
// bit 2 the application form instead of the whole document.
void CFeLeitor(const std::uint8_t* d, std::size_t n) {
  if (n == 0) return;
  const std::string texto = Texto(d + 1, n - 1);
  const bool aplicacao = (d[0] & 4) != 0;
  switch (d[0] % 3) {
    case 0: IdaVolta<VURuCFe::TCFe>(texto, aplicacao); break;
    case 1: IdaVolta<VURuCFeCanc::TCFeCanc>(texto, aplicacao); break;
    default: IdaVoltaRede(texto);
  }
}

int ObservacoesDoFisco(const VURuCFe::TCFe& c) { return c.obsFisco.Count() + c.InfAdic.obsFisco.Count(); }

// A sale imported from INI text is written whole; the XML reads back with the
// tax authority's observations and writes again to the same bytes.
void CFeIni(const std::uint8_t* d, std::size_t n) {
  const std::string texto = Texto(d, n);
  if (!PareceTextoIni(texto)) return;  // anything else names a file to open
  VURuCFe::TCFe importada;
  try {
    if (!importada.LoadFromIni(texto)) return;
  } catch (const Exception&) {
    return;
  } catch (const std::exception&) {
    return;
  }
  const std::string escrita = importada.GerarXML(false);
  XmlBemFormado(escrita);
  VURuCFe::TCFe relida;
  if (!LerDocumento(relida, escrita)) std::abort();
  // A layout between 0.07 and 0.08 has no place for them.
  const std::int64_t versao = importada.infCFe.VersaoLayout();
  if ((versao <= 700 || versao >= 800) && (ObservacoesDoFisco(importada) > 0) != (ObservacoesDoFisco(relida) > 0))
    std::abort();
  if (relida.GerarXML(false) != escrita) std::abort();
}

bool SoDigitosOuVazio(const std::string& t) { return t.empty() || SoDigitos(t); }

// The fields of a record whose widths and digits must hold.
void CamposNumericos(const std::string& registro, std::initializer_list<std::size_t> numericos) {
  std::vector<std::string> campos;
  try {
    campos = CamposRFD(registro);
  } catch (const EVURuRFD&) {
    std::abort();  // a record of the wrong width
  }
  for (const std::size_t i : numericos)
    if (!SoDigitosOuVazio(campos.at(i))) std::abort();
}

// First byte mod 3: 0 a Z reduction's text (ANSI), 1 a detail body, 2 a detail
// line as its file holds it.
void RFD(const std::uint8_t* d, std::size_t n) {
  if (n == 0) return;
  static const TVURuRFDIdentificacao id{"BE050775610000012345", "BEMATECH | MP-4000 TH FI", 1};
  TVURuRFDIntegridade integridade;
  integridade.CONT_CNPJ = "98765432000198";
  const std::string texto = BytesAnsiParaTexto(Texto(d + 1, n - 1));
  switch (d[0] % 3) {
    case 0: {
      TVURuRFDDadosZ z;
      try {
        z = LerDadosZRFD(texto);
      } catch (const EVURuRFD&) {
        return;  // refused, naming the field
      }
      if (!z.Existe) return;
      CamposNumericos(RegistroE12(id, z, 46000, 46000.5), {2, 3, 4, 5, 6, 7});
      for (const TVURuRFDE13& t : z.Totalizadores) CamposNumericos(RegistroE13(id, z.NumCRZ, t), {2, 4});
      TVURuRFDE02 e02;
      e02.GrandeTotal = z.GrandeTotal;
      CamposNumericos(RegistroE02(id, e02), {9, 10});
      break;
    }
    case 1: {
      // A body never holds the suffix or a line break: those end it in its file.
      if (texto.find(RFD_SUFIXO) != std::string::npos || texto.find_first_of("\r\n") != std::string::npos) return;
      const TVURuRFDCorpoLido lido = LerLinhaDetalheRFD(integridade.LinhaDetalhe(texto), integridade);
      if (!lido.Integro || lido.Corpo != texto) std::abort();
      break;
    }
    default: (void)RegistroDetalheRFD("E14", id, texto, integridade);
  }
}

const TRegistroAlvosFuzz registro{
    {"cfe_leitor", CFeLeitor},
    {"cfe_ini", CFeIni},
    {"rfd", RFD},
};

}  // namespace
