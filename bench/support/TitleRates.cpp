#include "TitleRates.h"

#include "GameProcess.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

Rates medianTitleRates(const XScreen& screen, double seconds, const std::string& prefix)
{
    std::map<unsigned long, std::vector<double>> samples;
    for (double waited = 0; waited < seconds; waited += 0.5) {
        for (const ScreenWindow& window : screen.windowsTitledFrom(prefix)) {
            std::string shown = window.title.substr(prefix.size());
            if (!shown.empty() && shown != "?")
                samples[window.id].push_back(std::atof(shown.c_str()));
        }
        letRun(0.5);
    }
    Rates result;
    result.lowest = 1e9;
    for (auto& [id, rates] : samples) {
        std::sort(rates.begin(), rates.end());
        double median = rates[rates.size() / 2];
        result.lowest = std::min(result.lowest, median);
        result.sum += median;
        result.measured++;
    }
    if (result.measured == 0)
        result.lowest = 0;
    else
        result.mean = result.sum / static_cast<double>(result.measured);
    return result;
}
