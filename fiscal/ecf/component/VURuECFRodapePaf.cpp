// The footer a fiscal coupon ends with: the PAF program's MD-5 and the
// documents the coupon comes from, then the fuel dispensings, the restaurant
// bill, the state consumer programme and the approximate taxes, each block on
// its own lines. Numbers are written with ',' as decimal and '.' as thousands
// separator whatever the station's settings: the texts are prescribed.

#include <cmath>
#include <cstdio>
#include <vector>

#include "VURuECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

const char* const kTravessao = "\xE2\x80\x93";  // en dash, U+2013

// At least Digitos digits, a longer number whole (what "%6.6d" does).
std::string NoMinimoDigitos(std::int64_t Valor, int Minimo) {
  std::string s = std::to_string(Valor < 0 ? -Valor : Valor);
  if (static_cast<int>(s.size()) < Minimo) s.insert(0, static_cast<std::size_t>(Minimo) - s.size(), '0');
  return Valor < 0 ? "-" + s : s;
}

std::string Moeda(double Valor) { return FormatarFloatBrasil(Valor, ",#0.00"); }

[[noreturn]] void FormatoInvalido(const std::string& Formato) {
  throw EConvertError("Format '" + Formato + "' invalid or incompatible with argument");
}

// The caller's wording of the tax line, a format text that receives amounts
// and percentages. Only the floating-point conversions are taken (f, n, m, g,
// e, with width, precision, '-' and an "index:"), so a text from a settings
// file can never read what it was not given: anything else is refused as the
// format routine the wording was written for refuses it.
std::string FormatarValores(const std::string& Formato, const std::vector<double>& Valores) {
  std::string r;
  std::size_t proximo = 0;
  const std::size_t n = Formato.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Formato[i] != '%') {
      r += Formato[i];
      continue;
    }
    if (++i >= n) FormatoInvalido(Formato);
    if (Formato[i] == '%') {
      r += '%';
      continue;
    }
    auto numero = [&](int& v) {
      bool achou = false;
      v = 0;
      while (i < n && CaractereDigito(static_cast<unsigned char>(Formato[i]))) {
        if (v > 999) FormatoInvalido(Formato);
        v = v * 10 + (Formato[i++] - '0');
        achou = true;
      }
      return achou;
    };
    int indice = 0, largura = 0, precisao = -1;
    std::size_t marca = i;
    if (numero(indice) && i < n && Formato[i] == ':')
      proximo = static_cast<std::size_t>(indice), ++i;
    else
      i = marca;
    const bool esquerda = i < n && Formato[i] == '-';
    if (esquerda) ++i;
    numero(largura);
    if (i < n && Formato[i] == '.') {
      ++i;
      if (!numero(precisao)) precisao = 0;
    }
    if (i >= n || proximo >= Valores.size()) FormatoInvalido(Formato);
    const double v = Valores[proximo++];
    // Two decimals unless the precision says otherwise, as the routine does.
    const int casas = precisao < 0 ? 2 : precisao;
    const std::string decimais = casas == 0 ? "" : "." + std::string(static_cast<std::size_t>(casas), '0');
    std::string campo;
    switch (LowerCase(std::string(1, Formato[i]))[0]) {
      case 'f':
        campo = FormatarFloatBrasil(v, "0" + decimais);
        break;
      case 'n':
        campo = FormatarFloatBrasil(v, ",0" + decimais);
        break;
      case 'm':
        campo = FormatarFloatBrasil(std::fabs(v), ",0" + decimais);
        campo = (v < 0 && campo.find_first_not_of("0,.") != std::string::npos ? "-R$ " : "R$ ") + campo;
        break;
      case 'g':
        campo = FloatToStr(v, ConfiguracaoFormatoInicial());
        break;
      case 'e': {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*E", precisao <= 0 ? 14 : std::min(precisao, 18) - 1, v);
        std::string s = buf;
        // d,dddE+ddd: comma decimal, three exponent digits.
        for (char& ch : s)
          if (ch == '.') ch = ',';
        const auto e = s.find('E');
        std::string exp = s.substr(e + 2);
        if (exp.size() < 3) exp.insert(0, 3 - exp.size(), '0');
        campo = s.substr(0, e + 2) + exp;
        break;
      }
      default:
        FormatoInvalido(Formato);
    }
    const int falta = largura - TamanhoTexto(campo);
    if (falta > 0) campo = esquerda ? campo + std::string(falta, ' ') : std::string(falta, ' ') + campo;
    r += campo;
  }
  return r;
}

}  // namespace

std::string TVURuECF::GetRodapePaf() {
  TVURuECFRodape& r = fsECF->InfoRodapeCupom();
  std::string texto;
  const std::string md5 = Trim(r.GetMD5());
  if (!md5.empty()) {
    texto = "MD-5:" + md5;
    const TVURuECFConsumidor& c = fsECF->Consumidor();
    if (r.NotaLegalDF.Imprimir && c.GetEnviado() && !c.GetDocumento().empty()) texto += "\"NL\"";
  }
  auto itemPaf = [&](const std::string& Prefixo, const std::string& Valor) {
    const std::string v = Trim(Valor);
    if (!v.empty()) texto += (QuebraLinhaRodape ? "\r\n" : "") + Prefixo + v;
  };
  itemPaf("PV", r.PreVenda);
  itemPaf("DAV", r.Dav);
  itemPaf("Fórmula manipulada conf. DAV nº : ", r.DavFarm);
  itemPaf("DAV-OS", r.DavOs);
  itemPaf("NF:", r.NF);

  // An empty block leaves nothing behind: the text so far is trimmed again
  // before the next one.
  texto = Trim(texto) + "\n" + Trim(RodapeAbastecimentos());
  texto = Trim(texto) + "\n" + Trim(RodapeRestaurante());
  texto = Trim(texto) + "\n" + Trim(RodapeProgramasEstaduais());
  texto = Trim(texto) + "\n" + Trim(RodapeImposto());
  const std::string placa = Trim(r.Placa);
  if (!placa.empty()) texto += "\nPlaca: " + placa;

  // Dispensings are printed on one coupon only, even when its closing then
  // fails; a footer that could not be built printed nothing, so they stay.
  r.PostoCombustivel.Clear();
  r.PostoCombustivel.Imprimir = false;
  return Trim(texto);
}

std::string TVURuECF::RodapeAbastecimentos() {
  const TVURURodapeAbastecimentos& lista = fsECF->InfoRodapeCupom().PostoCombustivel;
  std::string r;
  if (!lista.Imprimir) return r;
  for (int i = 0; i < lista.Count(); ++i) {
    const TVURURodapeAbastecimento& a = *lista[i];
    r += "\n#CF:B" + NoMinimoDigitos(a.Bico, 2) + " EI" + FormatarFloatBrasil(a.EI, "0000000.000") + " EF" +
         FormatarFloatBrasil(a.EF, "0000000.000") + " V" + FormatarFloatBrasil(a.Volume, "0.000") +
         (a.Automatico ? "A"
          : a.Manual   ? "M"
                       : "");
  }
  return r;
}

std::string TVURuECF::RodapeRestaurante() {
  const TVURuECFRodapeRestaurante& m = fsECF->InfoRodapeCupom().Restaurante;
  if (!m.Imprimir) return "";
  const std::string w = m.ContaCliente ? "Conta de Cliente" : "Mesa";
  if (m.COO < 1) return "\n" + w + " " + m.Mesa + " " + kTravessao + " SEM EMISSÃO DE CONFERÊNCIA DE " + UpperCase(w);
  std::string r = "\nECF:" + NoMinimoDigitos(m.ECF, 3) + " - Conf. de " + w;
  if (m.CER > 0) r += " - CER:" + NoMinimoDigitos(m.CER, 4);
  return r + " " + kTravessao + " COO:" + NoMinimoDigitos(m.COO, 6);
}

std::string TVURuECF::RodapeProgramasEstaduais() {
  TVURuECFRodape& r = fsECF->InfoRodapeCupom();
  auto centavos = [this] { return IntToStr(TruncarComCorrecao(GetSubtotal() * 100)); };
  if (r.CupomMania) {
    // The state registration goes as the printer holds it, outside any label
    // of the component: the line is text, not a printer query of its own.
    const std::string ie = FiltrarDigitos(fsECF->GetIE()).substr(0, 8);
    const std::string data = FormatDateTime("ddmmyy", GetDataHora());
    const std::string coo = NoMinimoDigitos(StrToInt(Trim(GetNumCupom())), 6);
    const std::string ecf = NoMinimoDigitos(StrToInt(Trim(GetNumECF())), 3);
    return "\nCUPOM MANIA, CONCORRA A PRÊMIOS\nENVIE SMS P/ " + CupomManiaSMS + ": " + ie + data + coo + ecf +
           "\nPROCON: Av. Rio Branco, 25 - Centro" + kTravessao + "RJ. Tel: " + CupomManiaTelefoneProcon +
           "\nALERJ - Rua da Alfandega, 8 - Tel. " + CupomManiaTelefoneAlerj;
  }
  if (r.MinasLegal) {
    const std::string cnpj = FiltrarDigitos(GetCNPJ());
    const std::string data = FormatDateTime("ddmmyyyy", GetDataHora());
    return "\nMINAS LEGAL: " + cnpj + " " + data + " " + centavos();
  }
  if (r.ParaibaLegal) {
    const std::string ie = FiltrarDigitos(GetIE());
    const std::string data = FormatDateTime("ddmmyyyy", GetDataHora());
    const std::string coo = GetNumCupom();
    return std::string("\nPARAÍBA LEGAL ") + kTravessao + " RECEITA CIDADÃ\nTORPEDO PREMIADO:\n" + ie + " " + data +
           " " + coo + " " + centavos();
  }
  if (r.NotaLegalDF.Imprimir) {
    std::string t;
    if (r.NotaLegalDF.ProgramaDeCredito)
      t = "\nESTABELECIMENTO INCLUÍDO NO PROGRAMA DE\nCONCESSÃO DE CRÉDITOS - LEI Nº 4.159/2008.";
    return t + "\n<n>NOTA LEGAL:</n> ICMS = " + Moeda(r.NotaLegalDF.ValorICMS) +
           " ISS = " + Moeda(r.NotaLegalDF.ValorISS);
  }
  return "";
}

std::string TVURuECF::RodapeImposto() {
  const TVURuECFRodapeImposto& i = fsECF->InfoRodapeCupom().Imposto;
  const double V = i.ValorAproximado, F = i.ValorAproximadoFederal, E = i.ValorAproximadoEstadual,
               M = i.ValorAproximadoMunicipal;
  const bool temFonte = !Trim(i.Fonte).empty();
  const std::string fonte = temFonte ? "\nFonte:" + i.Fonte : "";
  const bool temTexto = !Trim(i.Texto).empty();
  // A percentage of a subtotal the printer reports as zero or less would
  // print "inf" or "nan" on a fiscal coupon: it is left out, and so is a
  // wording of the caller's own, which expects one.
  auto percentual = [](double Valor, double S) { return Valor / S * 100; };

  if (V > 0) {
    const double S = GetSubtotal();
    if (S > 0 && temTexto) return FormatarValores(i.Texto, {V, percentual(V, S)});
    std::string r = "Val.Aprox.Impostos R$" + Moeda(V);
    if (S > 0) r += FormatarFloatBrasil(percentual(V, S), "(,#0.00%)");
    if (temFonte) r += " Fonte:" + i.Fonte;
    return r;
  }
  if (F <= 0 && E <= 0 && M <= 0) return "";

  const std::string chave = Trim(i.Chave);
  if (temTexto || !i.ModoCompacto) {
    const double S = GetSubtotal();
    if (temTexto && S > 0)
      return FormatarValores(i.Texto, {F, percentual(F, S), E, percentual(E, S), M, percentual(M, S)});
    if (!i.ModoCompacto) {
      std::string r = "Você pagou aproximadamente:\nR$ " + Moeda(F) + " de tributos federais";
      if (E > 0) r += "\nR$ " + Moeda(E) + " de tributos estaduais";
      if (M > 0) r += "\nR$ " + Moeda(M) + " de tributos municipais";
      return r + "\nR$ " + Moeda(S - (M + (F + E))) + " pelos produtos/serviços" + fonte + " " + chave;
    }
  }
  if (E > 0 && M > 0)
    return "Trib aprox R$:" + Moeda(F) + " Fed, " + Moeda(E) + " Est e " + Moeda(M) + " Mun" + fonte + " " + chave;
  std::string r = "Trib aprox R$:" + Moeda(F) + " Federal";
  if (E > 0) r += ", " + Moeda(E) + " Estadual";
  if (M > 0) r += ", " + Moeda(M) + " Municipal";
  return r + fonte + " " + chave;
}
