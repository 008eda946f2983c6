#pragma once
// QMF2DPlotSeriesBlock: one 2D plot (type 15, "*2DPLOTSERIES"): plot and
// axis names, optional axis limits and tick units, and series of (x, y)
// points with a name, a unit and a colour ((-1, -1, -1) when not set).
//
// ASCII: "%NAME", "%XAXIS_NAME", "%YAXIS_NAME", "%XAXIS_MIN" ... "%YAXIS_UNIT"
// (a value given clears its automatic flag), "%SERIES", "%SERIES_NAME",
// "%SERIES_UNIT", "%SERIES_COLOR" and lines "x y". Every "%SERIES" line opens
// a series except a first one before any point. Binary: the 276-byte header
// {276, data size, three names, six axis floats, series}, then per series
// {80-byte name, r, g, b, n, n pairs x y}; units are not stored.

#include "QMOArray.h"
#include "QMOColor.h"
#include "QMOQMFBlock.h"

#include <vector>

class QMF2DPlotSeriesBlock : public QMFBlock {
public:
    QMF2DPlotSeriesBlock(QMFParser* pParser, int iID);

    bool ParseBlock() override;
    bool ReadBlock() override;
    // Refuses a block without series, or a series with unequal x and y counts.
    bool WriteBlock() override;
    int GetNumItems() override { return m_iNumSeries; }
    // Frees the points and colours; names, units and axis data stay.
    void ReleaseData() override;

    void SetName(const QMString& s) { m_sName = s; }
    void SetXAxisName(const QMString& s) { m_sXAxisName = s; }
    void SetYAxisName(const QMString& s) { m_sYAxisName = s; }
    const QMString& GetName() const { return m_sName; }
    const QMString& GetXAxisName() const { return m_sXAxisName; }
    const QMString& GetYAxisName() const { return m_sYAxisName; }
    bool SetNumSeries(int n);
    void SetSeriesName(int iSeriesIndex, const QMString& s);
    void SetSeriesUnit(int iSeriesIndex, const QMString& s);
    const QMString& GetSeriesName(int iSeries) const { return m_aSeriesNames.at(static_cast<size_t>(iSeries)); }
    const QMString& GetSeriesUnit(int iSeries) const { return m_aSeriesUnits.at(static_cast<size_t>(iSeries)); }
    void SetSeriesColor(int iSeriesIndex, const QMFloatColor& color);
    // (1, 1, 1) outside the series or without colours.
    QMFloatColor GetSeriesColor(int iSeries) const;
    void AddPoint(int iSeriesIndex, float x, float y);
    bool SetSeriesValues(int iSeriesIndex, const QMFloatArray& afX, const QMFloatArray& afY);
    int GetNumPoints(int iSeries) const;
    bool GetSeriesValues(int iSeries, QMFloatArray* pfXValues, QMFloatArray* pfYValues) const;
    const QMFloatArray* GetXValues(int iSeries) const;
    const QMFloatArray* GetYValues(int iSeries) const;

    // Axis limits and tick units with their automatic flags (true: not given).
    float m_fXAxisMin, m_fXAxisMax, m_fXAxisUnit, m_fYAxisMin, m_fYAxisMax, m_fYAxisUnit;
    bool m_bAutoXAxisMin, m_bAutoXAxisMax, m_bAutoXAxisUnit, m_bAutoYAxisMin, m_bAutoYAxisMax, m_bAutoYAxisUnit;

private:
    bool ParseAscii();
    bool ParseBinary();
    bool ReadAscii();
    bool ReadBinary();
    bool WriteBinary();
    // The parse and read passes' rule for a "%SERIES" line.
    bool OpensSeries(bool* pbFirstSeen, bool bPointSeen) const;
    bool InSeries(int iSeries) const;

    QMString m_sName;
    int m_iNumSeries;
    std::vector<QMFloatArray> m_afXValues;
    std::vector<QMFloatArray> m_afYValues;
    std::vector<QMString> m_aSeriesNames;
    std::vector<QMString> m_aSeriesUnits;
    std::vector<QMFloatColor> m_seriesColors;
    QMString m_sXAxisName;
    QMString m_sYAxisName;
};
