/*
 * Builds the keyword terms, prose words, surnames and journals from which generated libraries are
 * put together, as shared read-only data. Fixed tables supply the real entries and combined word
 * parts supply the rest, while a set of entries already taken keeps out duplicates. Each drawn
 * list goes with a weighted chooser whose indices are positions in that list, so an entry's
 * position decides how often it is drawn, and list and chooser must have the same length. The
 * build steps run once, on first use, each with its own random stream from one fixed seed. The
 * prose words reuse the finished keyword list, so the keywords must be built first.
 */
#include "Vocabulary.h"

#include <QSet>
#include <algorithm>
#include <numeric>

namespace zitavo::bench {

namespace {

// The vocabulary never depends on the library's seed: only the records do.
constexpr quint64 kVocabularySeed = 0x5A49544156ull;

// clang-format off
// Shares are of records: "apoptosis" is a keyword of about 4% of the records.
const Vocabulary::CommonKeyword kCommonKeywords[] = {
    {QStringLiteral("apoptosis"), 0.04},
    {QStringLiteral("p53"), 0.025},
    {QStringLiteral("cell cycle"), 0.02},
    {QStringLiteral("signal transduction"), 0.03},
    {QStringLiteral("gene expression"), 0.03},
    {QStringLiteral("oxidative stress"), 0.015},
    {QStringLiteral("breast cancer"), 0.015},
    {QStringLiteral("DNA repair"), 0.012},
    {QStringLiteral("insulin"), 0.012},
    {QStringLiteral("tumor necrosis factor-alpha"), 0.01},
    {QStringLiteral("HIV"), 0.01},
    {QStringLiteral("NF-kappa B"), 0.008},
    {QStringLiteral("Alzheimer's disease"), 0.008},
    {QStringLiteral("in vitro"), 0.06},
    {QStringLiteral("mice"), 0.10},
    {QStringLiteral("rats"), 0.08},
    {QStringLiteral("male"), 0.22},
    {QStringLiteral("female"), 0.22},
    {QStringLiteral("animals"), 0.30},
    {QStringLiteral("human"), 0.40},
};

// The order here sets no frequency, because buildKeywords() shuffles these terms before ranking
// them. Adding or removing a term still changes the number of draws the shuffle takes, and with it
// the made terms that follow from the same generator.
const char *const kRealKeywords[] = {
    "cell proliferation", "cell differentiation", "cell division", "protein kinases", "protein kinase C",
    "tyrosine kinase", "phosphorylation", "transcription factors", "transcription, genetic", "mutation",
    "polymerase chain reaction", "sequence analysis", "molecular sequence data", "amino acid sequence",
    "base sequence", "cloning, molecular", "RNA, messenger", "DNA", "DNA damage", "DNA replication", "chromosomes",
    "gene deletion", "genotype", "phenotype", "polymorphism", "receptors, cell surface", "ligands",
    "antibodies, monoclonal", "antigens", "T-lymphocytes", "B-lymphocytes", "macrophages", "neutrophils",
    "cytokines", "interleukin-1", "interleukin-2", "interleukin-6", "interferon-gamma", "inflammation", "immunity",
    "vaccines", "bacteria", "viruses", "Escherichia coli", "Staphylococcus aureus", "drug resistance",
    "antibiotics", "chemotherapy", "radiotherapy", "prognosis", "survival rate", "risk factors", "epidemiology",
    "incidence", "prevalence", "cohort studies", "randomized controlled trial", "follow-up studies",
    "retrospective studies", "child", "adult", "aged", "middle aged", "adolescent", "infant", "pregnancy",
    "hypertension", "diabetes mellitus", "obesity", "atherosclerosis", "myocardial infarction", "heart failure",
    "stroke", "kidney", "liver", "lung", "brain", "neurons", "synapses", "dopamine", "serotonin", "glutamate",
    "calcium", "potassium channels", "ion channels", "membrane potentials", "mitochondria",
    "reactive oxygen species", "glutathione", "lipid peroxidation", "cholesterol", "fatty acids", "glucose",
    "metabolism", "enzyme inhibitors", "kinetics", "binding sites", "protein binding", "crystallography, X-ray",
    "models, molecular", "protein conformation", "magnetic resonance spectroscopy", "microscopy, electron",
    "immunohistochemistry", "flow cytometry", "western blotting", "cells, cultured", "tumor cells, cultured",
    "neoplasms", "carcinoma", "leukemia", "lymphoma", "melanoma", "metastasis", "angiogenesis", "oncogenes",
    "tumor suppressor genes", "bcl-2", "caspases", "cyclins", "cyclin-dependent kinases", "growth factors",
    "epidermal growth factor", "insulin-like growth factor I", "estrogens", "androgens", "glucocorticoids",
    "hormones", "pituitary gland", "thyroid", "bone density", "osteoporosis", "collagen", "extracellular matrix",
    "cell adhesion", "cell movement", "cytoskeleton", "actins", "microtubules", "embryonic development",
    "stem cells", "gene therapy", "transfection", "plasmids", "recombinant proteins", "mass spectrometry",
    "chromatography", "rabbits", "dogs", "zebrafish", "Drosophila melanogaster", "Saccharomyces cerevisiae",
    "Arabidopsis", "time factors", "dose-response relationship", "treatment outcome", "quality of life",
    "questionnaires", "costs and cost analysis",
};

// Each prefix is joined to each suffix without a separator, "cardio" + "megaly" giving
// "cardiomegaly": 40 x 30 = 1200 terms. Being single words, they can also enter the prose in
// buildWords().
const char *const kPrefixes[] = {
    "neuro", "cardio", "hepato", "nephro", "immuno", "onco", "hemato", "osteo", "myo", "angio", "gastro", "dermato",
    "endo", "cyto", "geno", "proteo", "glyco", "lipo", "phospho", "chemo", "radio", "psycho", "pneumo", "thrombo",
    "leuko", "erythro", "fibro", "chondro", "adipo", "lympho", "histo", "patho", "pharmaco", "toxico", "neo", "epi",
    "retro", "macro", "micro", "poly",
};
const char *const kSuffixes[] = {
    "genesis", "toxicity", "pathy", "cyte", "cytes", "blast", "plasty", "lysis", "kinase", "protein", "receptor",
    "therapy", "globulin", "trophin", "statin", "genic", "logy", "tropic", "sclerosis", "megaly", "ectomy", "oma",
    "itis", "philia", "penia", "poiesis", "tome", "some", "nectin", "modulin",
};
// Each adjective is paired with each noun, 40 x 40 = 1600 terms such as "renal failure". The space
// in them keeps them out of the prose words.
const char *const kAdjectives[] = {
    "acute", "chronic", "primary", "secondary", "congenital", "hereditary", "experimental", "idiopathic",
    "malignant", "benign", "recurrent", "systemic", "local", "cerebral", "renal", "hepatic", "cardiac", "pulmonary",
    "vascular", "endothelial", "epithelial", "neuronal", "intestinal", "muscular", "cutaneous", "retinal",
    "placental", "fetal", "neonatal", "maternal", "mitochondrial", "nuclear", "cytoplasmic", "membrane",
    "intracellular", "extracellular", "oxidative", "metabolic", "inflammatory", "autoimmune",
};
const char *const kNouns[] = {
    "insufficiency", "failure", "injury", "ischemia", "hypoxia", "fibrosis", "infection", "carcinoma", "adenoma",
    "lesions", "stenosis", "hemorrhage", "edema", "necrosis", "regeneration", "transplantation", "function",
    "permeability", "transport", "signaling", "receptors", "channels", "enzymes", "proteins", "antigens", "markers",
    "biomarkers", "cells", "tissue", "development", "differentiation", "homeostasis", "disorders", "dysfunction",
    "response", "tolerance", "remodeling", "microcirculation", "perfusion", "clearance",
};

// Running words in falling frequency: the function words first, then the words of science prose.
const char *const kRunningWords[] = {
    "the", "of", "and", "in", "to", "a", "with", "was", "were", "for", "by", "is", "that", "on", "as", "from", "at",
    "are", "or", "this", "an", "be", "which", "these", "after", "between", "than", "not", "both", "but", "also",
    "we", "our", "its", "into", "during", "their", "has", "have", "been", "may", "can", "all", "more", "two",
    "three", "one", "cells", "patients", "study", "results", "expression", "protein", "activity", "levels",
    "effect", "effects", "increased", "decreased", "significantly", "treatment", "response", "analysis", "role",
    "associated", "data", "group", "observed", "showed", "found", "induced", "mechanism", "function", "compared",
    "control", "significant", "suggest", "demonstrate", "model", "high", "low", "normal", "clinical", "factor",
    "specific", "mediated", "dependent", "regulation", "binding", "receptor", "pathway", "growth", "tissue",
    "concentration", "inhibition", "increase", "reduced", "measured", "determined", "identified", "revealed",
    "different", "similar", "using", "present", "potential", "novel", "new", "important", "however", "thus",
    "therefore", "furthermore", "whereas", "within", "without", "under", "over", "each", "other", "such", "only",
    "most", "well", "used", "including", "related", "higher", "lower", "first", "time", "days", "weeks", "months",
    "years", "subjects", "samples", "serum", "plasma", "blood", "mRNA", "gene", "genes", "region", "sites",
    "domain", "structure", "formation", "release", "production", "synthesis", "uptake", "secretion", "transport",
    "signaling", "activation", "inhibitor", "antibody", "cultured", "isolated", "purified", "treated", "untreated",
    "exposure", "dose", "doses", "administration", "therapy", "outcome", "risk", "disease", "diseases", "tumor",
    "tumors", "cancer", "infection", "mutant", "wild-type", "type", "line", "lines", "culture", "medium", "vivo",
    "vitro", "method", "methods", "approach", "evidence", "findings", "conclusion", "conclusions", "aim", "purpose",
    "investigated", "examined", "evaluated", "assessed", "performed", "obtained", "shown", "reported", "described",
    "characterized", "contrast", "addition", "presence", "absence", "correlation", "difference", "differences",
    "changes", "change", "rate", "rates", "number", "total", "mean", "median", "range", "ratio", "value", "values",
    "per", "cent", "respectively", "approximately", "previously", "recently", "directly", "partially", "completely",
    "strongly", "markedly", "slightly", "rapidly", "consistent", "independent", "functional", "molecular",
    "cellular", "genetic", "biological", "physiological", "pathological",
};

// Syllables for made surnames: onset, vowel and ending.
const char *const kOnsets[] = {
    "B", "Br", "C", "Ch", "D", "F", "G", "H", "K", "Kr", "L", "M", "N", "P", "R", "S", "Sch", "St", "T", "V", "W",
    "Z",
};
const char *const kVowels[] = {
    "a", "e", "i", "o", "u", "ai", "ei", "au", "ou", "ie",
};
// Used only between two syllables, so a one-syllable name has none of these.
const char *const kMiddles[] = {
    "l", "n", "r", "m", "s", "t", "k", "d", "v", "b", "nd", "rt", "ld", "st",
};
const char *const kEndings[] = {
    "", "er", "son", "man", "ski", "ov", "ez", "ini", "elli", "sen", "berg", "ley", "ton", "ard", "ek", "enko",
    "os", "ides", "ova", "ic",
};

// The order matters: buildSurnames() does not shuffle this table, so the names at the top are
// drawn most often. Some entries are not ASCII and have to be read as UTF-8.
const char *const kRealSurnames[] = {
    "Smith", "Johnson", "Williams", "Brown", "Jones", "Miller", "Davis", "Wilson", "Anderson", "Taylor", "Thomas",
    "Moore", "Martin", "Jackson", "Thompson", "White", "Harris", "Clark", "Lewis", "Robinson", "Walker", "Young",
    "Allen", "King", "Wright", "Scott", "Green", "Baker", "Adams", "Nelson", "Hill", "Campbell", "Mitchell",
    "Roberts", "Carter", "Phillips", "Evans", "Turner", "Parker", "Collins", "Edwards", "Stewart", "Morris",
    "Murphy", "Cook", "Rogers", "Morgan", "Cooper", "Peterson", "Reed", "Bailey", "Bell", "Kelly", "Howard", "Ward",
    "Cox", "Richardson", "Wood", "Watson", "Brooks", "Bennett", "Gray", "Hughes", "Price", "Sanders", "Myers",
    "Long", "Ross", "Foster", "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
    "Schulz", "Hoffmann", "Koch", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Werner", "Krause", "Lehmann", "García", "Martínez", "López",
    "González", "Rodríguez", "Fernández", "Sánchez", "Pérez", "Gómez", "Nuñez", "Dubois", "Lefèvre", "Moreau",
    "Laurent", "Bernard", "Rossi", "Russo", "Ferrari", "Esposito", "Bianchi", "Romano", "Colombo", "Ricci",
    "Tanaka", "Suzuki", "Takahashi", "Watanabe", "Ito", "Yamamoto", "Nakamura", "Kobayashi", "Sato", "Kato", "Wang",
    "Li", "Zhang", "Liu", "Chen", "Yang", "Huang", "Zhao", "Wu", "Zhou", "Kim", "Lee", "Park", "Choi", "Jung",
    "Nguyen", "Tran", "Jensen", "Nielsen", "Hansen", "Pedersen", "Andersen", "Østergaard", "Johansson", "Karlsson",
    "Nilsson", "Eriksson", "Larsson", "Jansen", "de Vries", "van den Berg", "van Dijk", "Bakker", "Visser", "Smit",
    "Kowalski", "Nowak", "Novák", "Ivanov", "Petrov", "Popescu", "Papadopoulos", "Yilmaz", "Cohen", "Levy",
    "O'Brien", "O'Connor", "McDonald", "MacLeod", "Singh", "Kumar", "Sharma", "Gupta", "Patel", "da Silva",
    "Santos", "Oliveira", "Costa", "Pereira", "Smith-Jones", "Garcia-Lopez",
};

// These keep their order at the head of the journal list, so the first one is the most frequent
// journal of all.
const char *const kFamousJournals[] = {
    "J. Biol. Chem.", "Proc. Natl. Acad. Sci. U. S. A.", "Nature", "Science", "Cell", "Lancet", "N. Engl. J. Med.",
    "Biochemistry", "J. Immunol.", "Cancer Res.", "Blood", "J. Clin. Invest.", "Biochem. Biophys. Res. Commun.",
    "FEBS Lett.", "EMBO J.", "Oncogene", "J. Neurosci.", "Brain Res.", "Circulation", "BMJ", "JAMA", "J. Exp. Med.",
    "Mol. Cell. Biol.", "Nucleic Acids Res.", "Genes Dev.",
};
// Prefix, subject and suffix combine to 20 x 60 x 8 = 9600 candidate names, of which
// buildJournals() keeps fewer than a third.
const char *const kJournalPrefixes[] = {
    "J.", "Eur. J.", "Am. J.", "Int. J.", "Br. J.", "Ann.", "Arch.", "Clin.", "Acta", "Scand. J.", "Jpn. J.",
    "Can. J.", "Curr. Opin.", "Adv.", "Trends", "Exp.", "Mol.", "Ann. N. Y. Acad. Sci.", "Z.", "Rev.",
};
const char *const kJournalSubjects[] = {
    "Biol. Chem.", "Cell Biol.", "Immunol.", "Neurosci.", "Pharmacol.", "Physiol.", "Cancer Res.", "Endocrinol.",
    "Microbiol.", "Biochem.", "Genet.", "Virol.", "Cardiol.", "Oncol.", "Pathol.", "Med.", "Surg.", "Toxicol.",
    "Nutr.", "Dermatol.", "Ophthalmol.", "Neurol.", "Psychiatry", "Pediatr.", "Gastroenterol.", "Hepatol.",
    "Nephrol.", "Urol.", "Gynecol.", "Obstet.", "Radiol.", "Anesthesiol.", "Hematol.", "Rheumatol.", "Allergy",
    "Infect. Dis.", "Epidemiol.", "Public Health", "Dent. Res.", "Orthop.", "Vet. Sci.", "Zool.", "Bot.", "Ecol.",
    "Biophys.", "Chem.", "Mol. Biol.", "Struct. Biol.", "Dev. Biol.", "Reprod.", "Exp. Biol.", "Comp. Physiol.",
    "Appl. Physiol.", "Clin. Nutr.", "Lipid Res.", "Bone Miner. Res.", "Vasc. Res.", "Respir. Cell Mol. Biol.",
    "Cell Sci.", "Neurochem.",
};
// A suffix brings its own leading space, since the code puts a space only between prefix and
// subject.
const char *const kJournalSuffixes[] = {
    "", " Res.", " Lett.", " Rev.", " Suppl.", " (Berl.)", " A", " B",
};
// clang-format on

template <typename T> void shuffle(std::vector<T> &items, BenchRandom &random)
{
    // Fisher-Yates from the back: slot i - 1 receives one of the i entries not yet placed.
    // std::shuffle leaves its use of the generator to the standard library, whereas this loop
    // takes exactly size - 1 draws in a fixed order, so the result depends on the generator alone.
    // Empty and one-entry lists take no draw, so below() is not called with 0 here.
    for (size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[random.below(quint32(i))]);
}

// Appends the candidates not yet taken, in order.
void appendNew(std::vector<QString> &out, QSet<QString> &taken, const std::vector<QString> &candidates)
{
    // The set grows while the loop runs, so repeats within the candidates are dropped as well and
    // the first occurrence keeps its place. When several lists share one set, the list passed
    // first wins.
    for (const QString &c : candidates)
        if (!taken.contains(c)) {
            taken.insert(c);
            out.push_back(c);
        }
}

} // namespace

const Vocabulary &Vocabulary::instance()
{
    // A function-local static is built on the first call, and the language makes that safe when
    // several threads call at once. Later calls return the same object, so references into its
    // lists stay valid until the program ends.
    static const Vocabulary vocabulary;
    return vocabulary;
}

// buildWords() reads m_keywords and has to run after buildKeywords(). The other two steps depend
// on no other step.
Vocabulary::Vocabulary()
{
    buildKeywords();
    buildWords();
    buildSurnames();
    buildJournals();
}

void Vocabulary::buildKeywords()
{
    // Each step mixes its own number, 1 to 4, into the seed. An added draw in one step therefore
    // does not shift the random draws of the others, though a changed keyword list still reaches
    // the prose words.
    BenchRandom random(BenchRandom::mix(kVocabularySeed, 1));
    QSet<QString> taken;
    for (const CommonKeyword &c : kCommonKeywords) {
        m_common.push_back(c);
        // Marking the common terms as taken keeps them out of m_keywords. A draw through
        // m_keywordChoice thus cannot return "apoptosis" and push it above its fixed share.
        taken.insert(c.term);
    }
    std::vector<QString> real;
    for (const char *k : kRealKeywords)
        real.push_back(QString::fromUtf8(k));
    // Real terms are shuffled among themselves and appended before the made ones, so they hold the
    // top ranks in a random but repeatable order.
    shuffle(real, random);
    appendNew(m_keywords, taken, real);

    std::vector<QString> made;
    for (const char *p : kPrefixes)
        for (const char *s : kSuffixes)
            made.push_back(QString::fromLatin1(p) + QString::fromLatin1(s));
    for (const char *a : kAdjectives)
        for (const char *n : kNouns)
            made.push_back(QString::fromLatin1(a) + u' ' + QString::fromLatin1(n));
    // These markers and interleukins contain neither space nor comma, so they count as single
    // words in buildWords() too.
    for (int i = 1; i <= 120; ++i)
        made.push_back(QStringLiteral("CD%1").arg(i));
    for (int i = 1; i <= 35; ++i)
        made.push_back(QStringLiteral("IL-%1").arg(i));
    // "p53" is not in this list because it is one of the common keywords; the taken set would drop
    // it anyway.
    for (int n : {14, 15, 16, 18, 21, 27, 38, 42, 44, 57, 63, 73})
        made.push_back(QStringLiteral("p%1").arg(n));
    // Gene symbols: three capitals and a digit.
    for (int i = 0; i < 600; ++i) {
        // There are 26 x 26 x 26 x 9 = 158184 possible symbols, so 600 draws may repeat one.
        // appendNew() drops the repeat, which is why the length of m_keywords should be read from
        // the list and not worked out from the tables.
        QString symbol;
        for (int k = 0; k < 3; ++k)
            symbol += QChar(u'A' + random.below(26));
        // below(9) gives 0 to 8, so the digit runs from 1 to 9 and is never 0.
        symbol += QChar(u'1' + random.below(9));
        made.push_back(symbol);
    }
    // Without this shuffle the compounds of the first prefix would take the best ranks after the
    // real terms, and the gene symbols the worst.
    shuffle(made, random);
    appendNew(m_keywords, taken, made);
    // With offset 10 the weight at index i is 1 / (i + 10): 1/10 for the first term and 1/20, half
    // as much, at index 10. This has to come after the last append, since the chooser is sized to
    // the list.
    m_keywordChoice = WeightedChoice(WeightedChoice::zipf(qsizetype(m_keywords.size()), 1.0, 10.0));
}

void Vocabulary::buildWords()
{
    BenchRandom random(BenchRandom::mix(kVocabularySeed, 2));
    QSet<QString> taken;
    std::vector<QString> running;
    for (const char *w : kRunningWords)
        running.push_back(QString::fromLatin1(w));
    // The table is already in falling frequency and is not shuffled. The weights that follow are
    // sized from m_words, so a word listed twice would not put words and weights out of step.
    appendNew(m_words, taken, running);
    std::vector<double> weights = WeightedChoice::zipf(qsizetype(m_words.size()), 1.0, 2.0);
    // The one-word keyword terms join the prose as a sixth of its words, rarer ones less often.
    std::vector<QString> single;
    for (const QString &k : m_keywords)
        if (!k.contains(u' ') && !k.contains(u','))
            single.push_back(k);
    // m_keywords has the real terms in front; shuffling makes a term's rank in the prose
    // independent of its rank as a keyword.
    shuffle(single, random);
    appendNew(m_words, taken, single);
    // At this point weights still covers only the running words, so the difference in size is the
    // number of keyword terms just appended.
    std::vector<double> tail = WeightedChoice::zipf(qsizetype(m_words.size() - weights.size()), 1.0, 2.0);
    // Scales the tail to a fifth of the running words' total. If those sum to 5, the tail sums to
    // 1, and its share is 1 / (5 + 1), the sixth named above. The divisor is thus 5 and not 6.
    const double scale =
        std::accumulate(weights.begin(), weights.end(), 0.0) / std::accumulate(tail.begin(), tail.end(), 0.0) / 5.0;
    for (double w : tail)
        weights.push_back(w * scale);
    m_wordChoice = WeightedChoice(weights);
}

void Vocabulary::buildSurnames()
{
    BenchRandom random(BenchRandom::mix(kVocabularySeed, 3));
    QSet<QString> taken;
    std::vector<QString> real;
    for (const char *s : kRealSurnames)
        real.push_back(QString::fromUtf8(s));
    // The real names go straight into m_surnames, while the set also remembers them so that a made
    // name cannot repeat one.
    appendNew(m_surnames, taken, real);
    std::vector<QString> made;
    // Repeats are thrown away and drawn again until both lists together hold 6000 names.
    // One-syllable names allow only 22 x 10 x 20 = 4400 spellings, so the loop needs the
    // two-syllable ones, with 616000 combinations, to finish. Cutting the syllable tables or
    // raising the target must leave enough distinct names, or the loop would not end.
    while (m_surnames.size() + made.size() < 6000) {
        QString name = QString::fromLatin1(kOnsets[random.below(std::size(kOnsets))]);
        const int syllables = random.between(1, 2);
        // A name is onset, vowel, ending, or with two syllables onset, vowel, middle, vowel,
        // ending: "Br" + "ei" + "nd" + "a" + "sen" gives "Breindasen". The draws happen in that
        // order, and changing it changes the names that follow.
        for (int s = 0; s < syllables; ++s) {
            name += QString::fromLatin1(kVowels[random.below(std::size(kVowels))]);
            if (s + 1 < syllables)
                name += QString::fromLatin1(kMiddles[random.below(std::size(kMiddles))]);
        }
        name += QString::fromLatin1(kEndings[random.below(std::size(kEndings))]);
        if (!taken.contains(name)) {
            taken.insert(name);
            made.push_back(name);
        }
    }
    // Made names mix with the real ones, which stay the commonest.
    m_surnames.insert(m_surnames.end(), made.begin(), made.end());
    // Offset 20 gives a flat head: the first surname weighs 1/20 and the one at index 20 still
    // 1/40.
    m_surnameChoice = WeightedChoice(WeightedChoice::zipf(qsizetype(m_surnames.size()), 1.0, 20.0));
}

void Vocabulary::buildJournals()
{
    BenchRandom random(BenchRandom::mix(kVocabularySeed, 4));
    std::vector<QString> names;
    QSet<QString> taken;
    std::vector<QString> famous;
    for (const char *j : kFamousJournals)
        famous.push_back(QString::fromLatin1(j));
    appendNew(names, taken, famous);
    std::vector<QString> made;
    for (const char *p : kJournalPrefixes)
        for (const char *s : kJournalSubjects)
            for (const char *x : kJournalSuffixes)
                made.push_back(QString::fromLatin1(p) + u' ' + QString::fromLatin1(s) + QString::fromLatin1(x));
    // Shuffling before the cut makes the kept names a sample of all combinations. In table order
    // each prefix yields 60 x 8 = 480 names, so the cut would leave only the first seven prefixes.
    shuffle(made, random);
    // With 25 famous names this keeps 2975. It only shortens the list as long as the tables yield
    // at least that many; otherwise resize() would pad it with null strings.
    made.resize(3000 - names.size());
    // Combinations can match a famous name, as "J." + "Immunol." does. Such a match is dropped
    // after the cut and not replaced, so the list may end slightly below 3000.
    appendNew(names, taken, made);
    for (const QString &name : names) {
        Journal j;
        j.name = name;
        // MEDLINE writes abbreviations without points: "J. Biol. Chem." is "J Biol Chem".
        j.medlineName = QString(name).remove(u'.').simplified();
        // These three properties are drawn once per journal and stored, so every record citing the
        // journal can rely on the same first year, volume count and numbering. They come from the
        // stream that did the shuffle, so an extra draw here changes the properties of the
        // journals after it.
        j.firstYear = random.between(1880, 1995);
        j.volumesPerYear = random.chance(0.25) ? 2 : 1;
        j.numbered = random.chance(0.85);
        m_journals.push_back(j);
    }
    // Weights fall from 1/5 for the first journal to 1/10 at index 5, a steeper head than the
    // surnames have.
    m_journalChoice = WeightedChoice(WeightedChoice::zipf(qsizetype(m_journals.size()), 1.0, 5.0));
}

} // namespace zitavo::bench
